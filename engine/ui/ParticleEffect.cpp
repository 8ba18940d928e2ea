/*
 * Emits particles and moves them in straight lines, one step per Update. Simulate ages, moves and
 * removes the old ones first, then turns elapsed time into new ones through Emit. Play and Stop
 * set the flags that Simulate reads for emission only, so live particles keep flying after a plain
 * Stop.
 */
#include "engine/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ParticleEffect::ParticleEffect(const ParticleSettings& settings) : settings_(settings) { Validate(settings); }

void ParticleEffect::Validate(const ParticleSettings& s) {
    if (!(s.duration > 0)) throw ArgumentError("duration");
    if (!(s.emissionRate >= 0)) throw ArgumentError("emissionRate");
    if (!(s.startLifetime > 0)) throw ArgumentError("startLifetime");
    if (s.maxParticles < 0) throw ArgumentError("maxParticles");
}

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
    Validate(settings);
    settings_ = settings;
}

void ParticleEffect::SetRandomSeed(std::uint64_t seed) {
    random_.Seed(seed);
    seeded_ = true;
}

void ParticleEffect::Awake() {
    // A seed given before Awake wins over the one from the instance id.
    if (!seeded_) SetRandomSeed(GetInstanceId());
}

void ParticleEffect::OnEnable() {
    if (settings_.playOnAwake) Play();
}

void ParticleEffect::OnDisable() { Stop(ParticleStop::StopEmittingAndClear); }

void ParticleEffect::Update() { Simulate(GetTime().DeltaTime()); }

void ParticleEffect::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
}

void ParticleEffect::Stop(ParticleStop behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleStop::StopEmittingAndClear) Clear();
}

Vector3 ParticleEffect::RandomDirection() {
    // Rejection in the unit ball keeps directions uniform without trigonometry.
    for (;;) {
        const Vector3 v{random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
        const float sqr = v.SqrMagnitude();
        // Points very near the centre are refused too, since their length is too close to 0 to
        // divide by.
        if (sqr > 1e-6f && sqr <= 1) return v / std::sqrt(sqr);
    }
}

void ParticleEffect::Emit(int count) {
    const Vector3 origin = GetTransform().Position();
    // The min keeps the unsigned difference from wrapping when maxParticles was lowered below the
    // live count: 120 alive with a limit of 100 leaves room for 0.
    const auto room = std::size_t(settings_.maxParticles) - std::min(particles_.size(), std::size_t(settings_.maxParticles));
    const std::size_t n = std::min(std::size_t(std::max(count, 0)), room);
    for (std::size_t i = 0; i < n; ++i)
        particles_.push_back({origin, RandomDirection() * settings_.startSpeed, 0, settings_.startLifetime});
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission so that expired particles free their places under maxParticles
    // for this step's new ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - float(kTimeEpsilon); });

    if (emitting_) {
        // A one-shot effect emits only for what is left of its duration.
        const float emitTime = settings_.looping ? dt : std::max(0.0f, std::min(dt, settings_.duration - time_));
        emitDebt_ += settings_.emissionRate * emitTime;
        // The margin keeps float frame times (20 x 0.05f short of 1) from losing a particle.
        const float whole = std::floor(emitDebt_ + 1e-4f);
        // The margin can lift a debt of 0.99995 to a whole 1, which would leave a negative rest;
        // hence the max. In the usual case 10 per second over 0.25 s gives 2.5: two are emitted
        // and 0.5 is carried.
        emitDebt_ = std::max(0.0f, emitDebt_ - whole);
        Emit(int(whole));
        time_ += dt;
        if (settings_.looping) {
            time_ = std::fmod(time_, settings_.duration);
        } else if (time_ >= settings_.duration - float(kTimeEpsilon)) {
            time_ = settings_.duration;
            emitting_ = false;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
