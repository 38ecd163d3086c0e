#include "player/media/audio_output.h"

#include <QFile>
#include <chrono>
#include <out123.h>
#include <string_view>
#include <thread>

namespace {

constexpr int OutputChannels = 2;
constexpr double DeviceBufferSeconds = 0.2;

class SilentOutput : public AudioOutput {
  public:
    explicit SilentOutput(bool realTime) : realTime_(realTime) {}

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

  private:
    void Restart() {
        origin_ = std::chrono::steady_clock::now();
        taken_ = 0;
    }

    bool realTime_;
    bool started_ = false;
    long rate_ = 0;
    long long taken_ = 0;
    std::chrono::steady_clock::time_point origin_;
};

class Out123Output : public AudioOutput {
  public:
    Out123Output() : handle_(out123_new()) {}
    ~Out123Output() override {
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
        if (out123_open(handle_, driver, device) != OUT123_OK) {
            return false;
        }
        if (!driver && OnTopOfAFailedSoundSystem()) {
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

  private:
    // These modules play through PulseAudio or ALSA. The default order comes to them only once
    // those failed; they then report a device all the same, and lock up on the first drop.
    bool OnTopOfAFailedSoundSystem() {
        char* name = nullptr;
        if (out123_driver_info(handle_, &name, nullptr) != OUT123_OK || !name) {
            return false;
        }
        const std::string_view driver(name);
        return driver == "openal" || driver == "portaudio" || driver == "sdl";
    }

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

} // namespace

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

AudioOutputChoice AudioOutputChoiceFromEnvironment() {
    return ParseAudioOutputChoice(qEnvironmentVariable("MIRELO_AUDIO_OUTPUT"));
}

std::unique_ptr<AudioOutput> OpenSilentOutput(bool realTime) {
    return std::make_unique<SilentOutput>(realTime);
}

std::unique_ptr<AudioOutput> OpenAudioOutput(const AudioOutputChoice& choice) {
    std::unique_ptr<AudioOutput> output;
    switch (choice.kind) {
    case AudioOutputChoice::Kind::SystemDefault:
        output = OpenOut123(nullptr, nullptr);
        break;
    case AudioOutputChoice::Kind::Module:
        // A bare module name: a path would load a library from anywhere.
        if (!choice.name.contains(QLatin1Char('/'))) {
            output = OpenOut123(choice.name.toUtf8().constData(), nullptr);
        }
        break;
    case AudioOutputChoice::Kind::WavFile:
        if (!choice.name.isEmpty()) {
            output = OpenOut123("wav", QFile::encodeName(choice.name).constData());
        }
        break;
    case AudioOutputChoice::Kind::Silent:
        break;
    }
    return output ? std::move(output) : OpenSilentOutput(choice.realTime);
}
