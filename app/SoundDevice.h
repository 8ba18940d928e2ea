#pragma once
// The window's speaker: an SDL audio device that pulls its samples from a SoundMixer. Without
// an audio device (a headless test machine) the game goes on silent.
#include <cstdint>
#include <iosfwd>

#include "app/SoundMixer.h"

namespace app {

class SoundDevice {
public:
    explicit SoundDevice(SoundMixer& mixer) : mixer_(mixer) {}
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Needs SDL initialised; false (with a line on `err`) when no device opens.
    bool Open(std::ostream& err);
    bool IsOpen() const { return device_ != 0; }

private:
    static void Pull(void* self, std::uint8_t* stream, int bytes);

    SoundMixer& mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace app
