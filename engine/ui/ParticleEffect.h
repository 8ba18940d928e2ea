#pragma once
// A particle effect model: emits particles at its object's position while playing and moves
// them in straight lines until their lifetime ends. The window draws Particles().
//
// Playback follows the object, so that pooled and instantiated effects need no call of their
// own: an effect with playOnAwake starts whenever its object becomes active (an instantiated
// effect template plays at once), and stops and clears when it goes inactive (a pooled effect
// comes back empty). A non-looping effect emits for `duration` seconds; it keeps playing until its
// last particle has died, then stops by itself. Each effect owns its random generator, seeded
// from its instance id unless a seed is given, so a run is reproducible.
//
//   auto& fx = go.AddComponent<engine::ParticleEffect>(engine::ParticleSettings{.duration = 1, .looping = false});
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace engine {

struct ParticleSettings {
    float duration = 5;         // seconds of emission per cycle, positive
    bool looping = true;
    bool playOnAwake = true;
    float emissionRate = 10;    // particles per second, 0 or more
    float startLifetime = 5;    // seconds, positive
    float startSpeed = 5;       // units per second, in a random direction
    int maxParticles = 1000;    // 0 or more; emission beyond it is dropped
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 0;
};

enum class ParticleStop { StopEmitting, StopEmittingAndClear };

class ParticleEffect : public Component {
public:
    // Out-of-range settings: ArgumentError naming the field ("duration", "emissionRate", ...).
    explicit ParticleEffect(const ParticleSettings& settings = {});

    const ParticleSettings& Settings() const { return settings_; }
    void SetSettings(const ParticleSettings& settings);
    void SetRandomSeed(std::uint64_t seed);

    // From the start of the cycle; does nothing while already playing.
    void Play();
    // Live particles fly on unless told to clear them.
    void Stop(ParticleStop behavior = ParticleStop::StopEmitting);
    void Clear() { particles_.clear(); }
    // Adds `count` particles now (a burst), playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    // Playing or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float PlaybackTime() const { return time_; }
    std::size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Advances the effect by `dt` seconds; the frame tick calls it with the frame time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static void Validate(const ParticleSettings& s);
    Vector3 RandomDirection();

    ParticleSettings settings_;
    Random random_{0};
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;  // fraction of a particle carried to the next step
    std::vector<Particle> particles_;
};

}  // namespace engine
