// The particle simulation of a ParticleSystem, on the CPU and without GL. Particles live in the
// space of the system's parent: each is emitted at the system's place there and then moves on its
// own, wherever the system goes afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/ParticleConfig.h"

namespace eng {

// The particles' own random stream (splitmix64), independent of every other generator.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0) : _state(seed) {}
    uint64_t next();
    // Uniform in [-1, 1).
    float minus1To1();

private:
    uint64_t _state;
};

struct Particle {
    Point pos;      // parent space
    Point origin;   // the emitter's place in parent space at emission
    AffineTransform frame;  // the emitter's linear frame at emission (translation unused)
    float timeToLive = 0.f;
    // gravity mode
    Point velocity;
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;
    // radius mode
    float angle = 0.f;  // radians
    float degreesPerSecond = 0.f;  // radians per second
    float radius = 0.f;
    float deltaRadius = 0.f;

    Color4F color, deltaColor;
    float size = 0.f, deltaSize = 0.f;
    float rotation = 0.f, deltaRotation = 0.f;  // degrees, clockwise
};

class ParticleEmitter {
public:
    // More particles than this are never kept alive at once.
    static constexpr int kMaxParticles = 10000;

    void configure(const ParticleConfig& config, uint64_t seed);
    const ParticleConfig& config() const { return _config; }

    // Where the emitter stands: its node-to-parent transform. New particles start at its origin
    // (plus the source variance in its own space); directions and gravity turn with it.
    void setEmitterTransform(const AffineTransform& nodeToParent) { _frame = nodeToParent; }

    // Advances the living particles by dt, then emits for dt while active. An emitter with a
    // duration stops once its elapsed time reaches it.
    void update(float dt);

    void setDuration(float seconds) { _config.duration = seconds; }
    float getDuration() const { return _config.duration; }
    // Ends emission; the living particles play out.
    void stop();
    // Starts emitting again from elapsed 0, with no particles.
    void restart();
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }

    const std::vector<Particle>& particles() const { return _particles; }
    size_t particleCount() const { return _particles.size(); }
    // Particles emitted since the last restart.
    size_t emittedCount() const { return _emitted; }
    double elapsed() const { return _elapsed; }

private:
    void emitOne();

    ParticleConfig _config;
    ParticleRandom _random;
    AffineTransform _frame;
    std::vector<Particle> _particles;
    double _elapsed = 0.0;
    double _emitAccumulator = 0.0;
    size_t _emitted = 0;
    bool _active = false;
};

}  // namespace eng
