#include "app/SoundDevice.h"

#include <SDL.h>

#include <ostream>

namespace app {

SoundDevice::~SoundDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SoundDevice::Open(std::ostream& err) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
