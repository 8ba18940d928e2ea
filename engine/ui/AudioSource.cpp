/*
 * Runs a source's playback clock and keeps its entry in AudioOutput in step with playing_: Play
 * adds it, Stop removes it, and Update stops a one-shot at its end.
 */
#include "engine/ui/AudioSource.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/AudioOutput.h"

namespace engine {

void AudioSource::SetClipLength(float seconds) {
    // The negated test also rejects NaN.
    if (!(seconds >= 0)) throw ArgumentError("length");
    clipLength_ = seconds;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (" + Name() + ")");
        return;
    }
    playing_ = true;
    time_ = 0;
    GetScene().Service<AudioOutput>().Add(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0;
    GetScene().Service<AudioOutput>().Remove(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_) return;
    time_ += GetTime().UnscaledDeltaTime();
    if (clipLength_ <= 0 || time_ < clipLength_) return;
    // With a length of 2, a looping source at 2.3 goes on from 0.3, so the overshoot is kept.
    if (loop_)
        time_ = std::fmod(time_, clipLength_);
    else
        Stop();
}

}  // namespace engine
