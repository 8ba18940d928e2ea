#pragma once
// The sound a scene is making: the playing sources, in the order they started, and the global
// mute and master volume of the sound setting. The window's audio backend reads it every frame.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioSource;

class AudioOutput final : public SceneService {
public:
    explicit AudioOutput(Scene& /*scene*/) {}

    bool IsMuted() const { return muted_; }
    void SetMuted(bool muted) { muted_ = muted; }
    float MasterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    std::vector<AudioSource*> PlayingSources() const;
    std::size_t PlayingCount() const;
    bool IsPlaying(const AudioSource& source) const;
    // What the backend should play the source at: 0 when muted.
    float EffectiveVolume(const AudioSource& source) const;

    // Called by AudioSource.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

private:
    std::vector<Ref<AudioSource>> playing_;
    bool muted_ = false;
    float masterVolume_ = 1;
};

}  // namespace engine
