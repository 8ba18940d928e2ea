/*
 * Synthesizes a few clips from fading sine tones and mixes the playing ones into a mono float
 * stream. The constructor fills the clip table; after that Update matches the voices to the
 * sources playing in the scene, and Mix moves each voice forward by the samples it hands out. The
 * two run on different threads and share the voices, so both take the mutex before touching them.
 */
#include "app/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/AudioOutput.h"
#include "engine/ui/AudioSource.h"

namespace app {
namespace {

constexpr float kTau = 6.28318530718f;

// A tone with a quick attack and an exponential fade.
void AddTone(std::vector<float>& out, float start, float seconds, float frequency, float gain, float decay) {
    const auto first = std::size_t(start * SoundMixer::kSampleRate);
    const auto count = std::size_t(seconds * SoundMixer::kSampleRate);
    // Only grows the buffer, and tones are added to what is there, so notes may overlap: Till's
    // second starts at 0.08 s while its first lasts to 0.35 s, 0.53 s in all.
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / SoundMixer::kSampleRate;
        // Full gain is reached after 1/400 s, about 110 samples; a sudden start would click.
        const float attack = std::min(1.0f, t * 400.0f);
        out[first + i] += gain * attack * std::exp(-decay * t) * std::sin(kTau * frequency * t);
    }
}

SoundClip Footsteps() {
    SoundClip c;
    // Two soft thumps a loop: a low sine with a fast fall.
    AddTone(c.samples, 0.00f, 0.12f, 95, 0.5f, 30);
    AddTone(c.samples, 0.32f, 0.12f, 85, 0.45f, 30);
    // Silence up to 0.64 s keeps the thumps, at 0 and 0.32 s, evenly spaced across the loop.
    c.samples.resize(std::size_t(0.64f * SoundMixer::kSampleRate), 0.0f);
    return c;
}

SoundClip Till() {
    SoundClip c;
    AddTone(c.samples, 0.00f, 0.35f, 1318.5f, 0.35f, 9);  // E6
    AddTone(c.samples, 0.08f, 0.45f, 1760.0f, 0.30f, 8);  // A6
    return c;
}

SoundClip ZoneOpen() {
    SoundClip c;
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C E G C
    for (int i = 0; i < 4; ++i) AddTone(c.samples, 0.09f * float(i), 0.5f, notes[i], 0.28f, 6);
    return c;
}

SoundClip Pickup() {
    SoundClip c;
    AddTone(c.samples, 0.0f, 0.08f, 1567.98f, 0.25f, 30);
    return c;
}

}  // namespace

SoundMixer::SoundMixer() {
    clips_["footsteps"] = Footsteps();
    clips_["till"] = Till();
    clips_["zone_open"] = ZoneOpen();
    clips_["pickup"] = Pickup();
}

// Takes no lock: the table stays as the constructor left it, and Update calls this while holding
// the mutex, which is not recursive.
const SoundClip* SoundMixer::Clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::size_t SoundMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void SoundMixer::Update(const engine::AudioOutput& output) {
    std::lock_guard lock(mutex_);
    for (auto& [id, voice] : voices_) voice.seen = false;
    for (engine::AudioSource* source : output.PlayingSources()) {
        const SoundClip* clip = Clip(source->Clip());
        if (!clip) continue;
        const engine::Handle h = source->GetHandle();
        const std::uint64_t key = (std::uint64_t(h.index) << 32) | h.generation;
        auto [it, fresh] = voices_.try_emplace(key);
        Voice& v = it->second;
        if (fresh) {
            v.clip = clip;
            v.loop = source->Loop();
        } else if (source->PlaybackTime() + 1e-3f < v.sourceTime) {
            // A time more than a millisecond behind the last one, say 0.02 s after 0.50 s, counts
            // as a replay.
            v.position = 0;  // played again from the start
        }
        v.sourceTime = source->PlaybackTime();
        v.volume = output.EffectiveVolume(*source);
        v.seen = true;
    }
    // Sources that stopped (or whose object was switched off) fall silent at once.
    std::erase_if(voices_, [](const auto& entry) { return !entry.second.seen; });
}

void SoundMixer::Mix(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) {
        const std::vector<float>& s = v.clip->samples;
        // An empty looping clip would wrap to position 0 and read past its end.
        if (s.empty()) continue;
        for (int i = 0; i < count; ++i) {
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++] * v.volume;
        }
    }
    for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
