/*
 * Holds the list of playing sources, which AudioSource's Play and Stop change through Add and
 * Remove. Entries are Refs that may outlive their sources, so the readers test each one, and
 * Remove sweeps out the empty ones.
 */
#include "engine/ui/AudioOutput.h"

#include <algorithm>

#include "engine/ui/AudioSource.h"

namespace engine {

// NaN fails volume == volume and becomes 0.
void AudioOutput::SetMasterVolume(float volume) { masterVolume_ = volume == volume ? Mathf::Clamp01(volume) : 0.0f; }

std::vector<AudioSource*> AudioOutput::PlayingSources() const {
    std::vector<AudioSource*> out;
    for (const auto& r : playing_)
        if (AudioSource* s = r.Get()) out.push_back(s);
    return out;
}

std::size_t AudioOutput::PlayingCount() const {
    return std::size_t(std::count_if(playing_.begin(), playing_.end(), [](const Ref<AudioSource>& r) { return bool(r); }));
}

bool AudioOutput::IsPlaying(const AudioSource& source) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Ref<AudioSource>& r) { return r.Get() == &source; });
}

float AudioOutput::EffectiveVolume(const AudioSource& source) const {
    return muted_ ? 0.0f : source.Volume() * masterVolume_;
}

void AudioOutput::Add(AudioSource& source) {
    // A source started again while listed keeps its place and gets no second entry.
    if (!IsPlaying(source)) playing_.emplace_back(&source);
}

void AudioOutput::Remove(AudioSource& source) {
    // Also drops entries of sources that are gone.
    std::erase_if(playing_, [&](const Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

}  // namespace engine
