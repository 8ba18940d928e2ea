#include "app/SoundDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace app {
namespace {

// True when /dev/snd holds a playback device (pcmC<card>D<device>p).
bool HasAlsaPlayback() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

// The drivers worth trying, comma-separated. Those that open the sound card themselves (ALSA,
// and sndio over it) are left out when the machine has no playback device: they would only
// print the audio library's configuration errors before failing. Sound servers fail quietly.
std::string DriversToTry() {
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string_view name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy") continue;
        if ((name == "alsa" || name == "sndio") && !HasAlsaPlayback()) continue;
        if (name == "dsp" && !std::filesystem::exists("/dev/dsp")) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

}  // namespace

SoundDevice::~SoundDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SoundDevice::Open(std::ostream& err) {
    // A driver the user names is tried as named.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (!chosen || !*chosen) {
        const std::string drivers = DriversToTry();
        if (drivers.empty()) {
            err << "storefloor: no sound (no audio device)\n";
            return false;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // The error is the last driver's alone; the list says more.
            err << "storefloor: no sound (no audio device or sound server; tried " << drivers << ")\n";
            return false;
        }
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        err << "storefloor: no sound (" << SDL_GetError() << ")\n";
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SoundMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: short enough that a sound starts with its frame
    want.callback = &SoundDevice::Pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        err << "storefloor: no sound (" << SDL_GetError() << ")\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundDevice::Pull(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SoundDevice*>(self);
    device->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

}  // namespace app
