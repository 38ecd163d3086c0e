#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

// Where the player's samples go. Used only from the player's worker thread.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // A stream of interleaved 16-bit stereo at this rate; false when the output refuses it.
    virtual bool Start(long rate) = 0;
    // Blocks until the output has taken the frames; false on an output fault.
    virtual bool Write(std::int16_t* samples, std::size_t frames) = 0;
    // Ends the stream at once, dropping what is still queued.
    virtual void Stop() = 0;
    // The story is over: what is queued may play out.
    virtual void Finish() = 0;
    // A device plays what it took at the pace of the clock, behind by what it buffers; a file
    // has what it took.
    virtual bool PacedLikeADevice() const = 0;
    // The silent output standing in for one that was chosen but failed.
    virtual bool StandsIn() const = 0;
};

// What MIRELO_AUDIO_OUTPUT asks for.
struct AudioOutputChoice {
    enum class Kind { SystemDefault, Module, Silent, WavFile };
    Kind kind = Kind::SystemDefault;
    QString name; // the module, or the WAV file's path
    // The silent output takes samples at the pace they would be heard; without it, as fast as
    // they come (for measuring the decoder only).
    bool realTime = true;
};

AudioOutputChoice ParseAudioOutputChoice(const QString& value);
AudioOutputChoice AudioOutputChoiceFromEnvironment();

// The name that the desktop's volume mixer shows for the player's stream.
inline constexpr char AudioStreamName[] = "Mirelo";

// Never null: when the chosen output cannot be opened, the silent one stands in. Quiet: the
// outputs tried print nothing.
std::unique_ptr<AudioOutput> OpenAudioOutput(const AudioOutputChoice& choice);
// The silent output standing in for a device that refused a stream after it opened, or failed.
std::unique_ptr<AudioOutput> OpenStandInOutput(bool realTime);
