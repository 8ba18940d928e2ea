#pragma once
// Mixes the scene's playing sound sources into a sample stream. The clips are synthesized here:
// the game ships no audio files. Pure computation, so a test can listen without a sound card;
// the window's audio device pulls samples from it on its own thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioOutput;
}

namespace app {

struct SoundClip {
    std::vector<float> samples;  // mono, in -1..1
};

class SoundMixer {
public:
    static constexpr int kSampleRate = 44100;

    SoundMixer();

    // Game thread, once a frame: which sources play now and how loud.
    void Update(const engine::AudioOutput& output);
    // Audio thread: the next `count` mono samples.
    void Mix(float* out, int count);

    const SoundClip* Clip(const std::string& name) const;
    std::size_t VoiceCount() const;

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
        bool seen = false;
        float sourceTime = 0;  // the source's playback time at the last update
    };

    std::unordered_map<std::string, SoundClip> clips_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Voice> voices_;  // by the source's handle
};

}  // namespace app
