#pragma once
// A sound source model. It plays only while its object is active: with playOnAwake it starts
// whenever it becomes enabled on an active object, and it stops when disabled, which is how the
// game switches sounds (footsteps, the sound setting) by activating their objects. Playing
// sources are listed in the scene's AudioOutput, which the window's audio backend reads.
//
//   auto& steps = walkAudio.AddComponent<engine::AudioSource>("Footsteps", /*playOnAwake*/ true);
//   steps.SetLoop(true);
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {

class AudioSource : public Component {
public:
    explicit AudioSource(std::string clip = {}, bool playOnAwake = true) : clip_(std::move(clip)), playOnAwake_(playOnAwake) {}

    const std::string& Clip() const { return clip_; }
    void SetClip(std::string clip) { clip_ = std::move(clip); }
    // Clamped to 0..1.
    float Volume() const { return volume_; }
    void SetVolume(float volume) { volume_ = volume == volume ? Mathf::Clamp01(volume) : 0.0f; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    // Seconds; with a length a one-shot source stops by itself at its end. 0: unknown, plays
    // until stopped. Negative: ArgumentError("length").
    float ClipLength() const { return clipLength_; }
    void SetClipLength(float seconds);

    // From the start. A disabled source or one on an inactive object does not play (warning).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip, in real (unscaled) time as sound runs.
    float PlaybackTime() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string clip_;
    bool playOnAwake_;
    float volume_ = 1;
    bool loop_ = false;
    float clipLength_ = 0;
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace engine
