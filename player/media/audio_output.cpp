#include "player/media/audio_output.h"

#include <QFile>
#include <chrono>
#include <out123.h>
#include <thread>

namespace {

constexpr int OutputChannels = 2;
constexpr double DeviceBufferSeconds = 0.2;
// The sound systems of a desktop, in the order tried. Not the library's own order: that goes on
// to modules that print on the terminal when their server is not running (JACK), or that play
// through one of these and lock up on the first drop once it failed (OpenAL, PortAudio, SDL).
constexpr char SystemOutputs[] = "pulse,alsa,oss";

class SilentOutput : public AudioOutput {
  public:
    SilentOutput(bool realTime, bool standsIn) : realTime_(realTime), standsIn_(standsIn) {}

    bool Start(long rate) override {
        if (!started_ || rate != rate_) {
            rate_ = rate;
            Restart();
        }
        started_ = true;
        return true;
    }
    bool Write(std::int16_t*, std::size_t frames) override {
        taken_ += static_cast<long long>(frames);
        if (realTime_) {
            std::this_thread::sleep_until(origin_ +
                                          std::chrono::microseconds(taken_ * 1'000'000 / rate_));
        }
        return true;
    }
    void Stop() override { started_ = false; }
    void Finish() override { started_ = false; }
    bool PacedLikeADevice() const override { return realTime_; }
    bool StandsIn() const override { return standsIn_; }

  private:
    void Restart() {
        origin_ = std::chrono::steady_clock::now();
        taken_ = 0;
    }

    bool realTime_;
    bool standsIn_;
    bool started_ = false;
    long rate_ = 0;
    long long taken_ = 0;
    std::chrono::steady_clock::time_point origin_;
};

class Out123Output : public AudioOutput {
  public:
    Out123Output() : handle_(out123_new()) {}
    ~Out123Output() override {
        // Closing the handle would first play out what is queued, so a running stream is dropped
        // beforehand.
        if (handle_) {
            if (started_) {
                out123_drop(handle_);
            }
            out123_del(handle_);
        }
    }
    Out123Output(const Out123Output&) = delete;
    Out123Output& operator=(const Out123Output&) = delete;

    bool Open(const char* driver, const char* device) {
        if (!handle_) {
            return false;
        }
        out123_param_int(handle_, OUT123_ADD_FLAGS, OUT123_QUIET);
        out123_param_float(handle_, OUT123_DEVICEBUFFER, DeviceBufferSeconds);
        out123_param_string(handle_, OUT123_NAME, AudioStreamName);
        if (out123_open(handle_, driver, device) != OUT123_OK) {
            return false;
        }
        long properties = 0;
        out123_getparam_int(handle_, OUT123_PROPFLAGS, &properties);
        live_ = (properties & OUT123_PROP_LIVE) != 0;
        return true;
    }

    bool Start(long rate) override {
        if (started_ && rate == rate_) {
            return true;
        }
        if (started_) {
            out123_stop(handle_);
        }
        started_ = out123_start(handle_, rate, OutputChannels, MPG123_ENC_SIGNED_16) == OUT123_OK;
        rate_ = rate;
        return started_;
    }
    bool Write(std::int16_t* samples, std::size_t frames) override {
        const std::size_t bytes = frames * OutputChannels * sizeof(std::int16_t);
        return out123_play(handle_, samples, bytes) == bytes;
    }
    void Stop() override {
        if (started_) {
            out123_drop(handle_);
            out123_stop(handle_);
            started_ = false;
        }
    }
    void Finish() override {
        // A file is complete only once its stream ends; a device plays its queue out by itself.
        if (started_ && !live_) {
            out123_stop(handle_);
            started_ = false;
        }
    }
    bool PacedLikeADevice() const override { return live_; }
    bool StandsIn() const override { return false; }

    QByteArray Driver() const {
        char* name = nullptr;
        if (out123_driver_info(handle_, &name, nullptr) != OUT123_OK || !name) {
            return {};
        }
        return QByteArray(name);
    }

  private:
    out123_handle* handle_;
    bool live_ = false;
    bool started_ = false;
    long rate_ = 0;
};

std::unique_ptr<AudioOutput> OpenOut123(const char* driver, const char* device) {
    auto output = std::make_unique<Out123Output>();
    if (!output->Open(driver, device)) {
        return nullptr;
    }
    return output;
}

// The library reports a module that it cannot load, quiet or not, when it is the last one that
// it tries. So the chosen one comes first, and the dummy module, which always opens, last: it
// opens only when the chosen one failed.
std::unique_ptr<AudioOutput> OpenOut123Module(const QString& name) {
    constexpr char Last[] = "dummy";
    auto output = std::make_unique<Out123Output>();
    const QByteArray drivers = name.toUtf8() + ',' + Last;
    if (!output->Open(drivers.constData(), nullptr)) {
        return nullptr;
    }
    if (output->Driver() == Last && name != QLatin1String(Last)) {
        return nullptr;
    }
    return output;
}

} // namespace

// For example, "file:/tmp/a.wav" gives WavFile with the name "/tmp/a.wav", "null" gives Silent and
// "alsa" gives Module. "file:" alone leaves the name empty, which OpenAudioOutput answers with
// silence.
AudioOutputChoice ParseAudioOutputChoice(const QString& value) {
    AudioOutputChoice choice;
    const QString filePrefix = QStringLiteral("file:");
    if (value.isEmpty()) {
        choice.kind = AudioOutputChoice::Kind::SystemDefault;
    } else if (value == QLatin1String("null")) {
        choice.kind = AudioOutputChoice::Kind::Silent;
    } else if (value.startsWith(filePrefix)) {
        choice.kind = AudioOutputChoice::Kind::WavFile;
        choice.name = value.mid(filePrefix.size());
    } else {
        choice.kind = AudioOutputChoice::Kind::Module;
        choice.name = value;
    }
    return choice;
}

// An unset variable reads as empty text and so means the system default.
AudioOutputChoice AudioOutputChoiceFromEnvironment() {
    return ParseAudioOutputChoice(qEnvironmentVariable("MIRELO_AUDIO_OUTPUT"));
}

std::unique_ptr<AudioOutput> OpenStandInOutput(bool realTime) {
    return std::make_unique<SilentOutput>(realTime, true);
}

std::unique_ptr<AudioOutput> OpenAudioOutput(const AudioOutputChoice& choice) {
    std::unique_ptr<AudioOutput> output;
    switch (choice.kind) {
    case AudioOutputChoice::Kind::SystemDefault:
        output = OpenOut123(SystemOutputs, nullptr);
        break;
    case AudioOutputChoice::Kind::Module:
        // A bare module name: a path would load a library from anywhere.
        if (!choice.name.contains(QLatin1Char('/'))) {
            output = OpenOut123Module(choice.name);
        }
        break;
    case AudioOutputChoice::Kind::WavFile:
        if (!choice.name.isEmpty()) {
            output = OpenOut123("wav", QFile::encodeName(choice.name).constData());
        }
        break;
    case AudioOutputChoice::Kind::Silent:
        return std::make_unique<SilentOutput>(choice.realTime, false);
    }
    return output ? std::move(output) : OpenStandInOutput(choice.realTime);
}
