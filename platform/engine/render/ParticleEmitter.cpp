/*
 * Moves particles along and emits new ones, using a seeded random stream so that the same
 * configuration, transforms and time steps repeat the same run. configure sets the limits and
 * clears the state; the emitter's transform should be set before update, because emission copies
 * it into the new particle. Each update ages and moves the living particles first, which frees
 * room under the maximum, and then emits what has fallen due. A particle carries its own rates of
 * change from birth, so later movement of the emitter does not affect it.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kDegToRad = static_cast<float>(M_PI) / 180.f;

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// A direction in the emitter's space carried into parent space, keeping its length times the
// frame's scale along it.
Point turn(const AffineTransform& frame, const Point& v) { return frame.applyVector(v); }

}  // namespace

// Steps the state by a fixed odd constant and mixes a copy of it, so the mixing never feeds back
// into the state.
uint64_t ParticleRandom::next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float ParticleRandom::minus1To1() {
    // 24 random bits give an exact float in [0, 1).
    float u = static_cast<float>(next() >> 40) / 16777216.f;
    // The largest u is 1 - 2^-24, which gives 1 - 2^-23, so 1 itself is never returned.
    return u * 2.f - 1.f;
}

void ParticleEmitter::configure(const ParticleConfig& config, uint64_t seed) {
    _config = config;
    _config.maxParticles = std::clamp(_config.maxParticles, 0, kMaxParticles);
    _random = ParticleRandom(seed);
    _particles.clear();
    // Reserves for at most 1024 particles up front; a larger system grows the vector as it fills.
    _particles.reserve(static_cast<size_t>(std::min(_config.maxParticles, 1024)));
    _elapsed = 0.0;
    _emitAccumulator = 0.0;
    _emitted = 0;
    _active = config.maxParticles > 0 && config.emissionRate() > 0.f;
}

void ParticleEmitter::stop() {
    _active = false;
    // The fraction of a particle still owed is dropped, so emission switched on again later starts
    // from nothing. The elapsed time is kept.
    _emitAccumulator = 0.0;
}

// The random stream is not reseeded, so a second run draws different particles from the first.
// Calling configure with the same seed is what repeats a run.
void ParticleEmitter::restart() {
    _particles.clear();
    _elapsed = 0.0;
    _emitAccumulator = 0.0;
    _emitted = 0;
    _active = _config.maxParticles > 0 && _config.emissionRate() > 0.f;
}

void ParticleEmitter::update(float dt) {
    if (dt < 0.f) dt = 0.f;

    // Living particles first, so new ones are drawn where they were emitted.
    size_t keep = 0;
    // Survivors are packed towards the front in their old order. keep never passes i, so a write
    // cannot land on a particle that has yet to be read.
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) continue;
        if (_config.emitterType == ParticleEmitterType::Gravity) {
            // The pull is measured from the place of emission, not from where the emitter stands
            // now. The tangential direction is the radial one turned a quarter counter-clockwise.
            Point offset = p.pos - p.origin;
            Point radial = offset.normalized();
            Point tangential(-radial.y, radial.x);
            Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + turn(p.frame, _config.gravity);
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, an acceleration of -100 over 0.1 s gives a velocity of -10 and a move of -1.
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.origin + turn(p.frame, Point(std::cos(p.angle), std::sin(p.angle)) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        _particles[keep++] = p;
    }
    _particles.resize(keep);

    if (!_active) return;
    const double rate = _config.emissionRate();
    const size_t max = static_cast<size_t>(_config.maxParticles);
    _elapsed += dt;
    // The fraction carries over between frames: 100 particles with a lifespan of 2 make a rate of
    // 50, so steps of 0.05 s add 2.5 and emit 2, then 3.
    _emitAccumulator += static_cast<double>(dt) * rate;
    // Whole particles due now (within a hair, so k frames of 1/k s emit exactly one); what does not
    // fit under the maximum is dropped, not saved up for a burst later.
    double due = std::floor(_emitAccumulator + 1e-6);
    if (due > 0.0) {
        // The small tolerance can make due exceed the accumulator, as when 0.9999995 emits one, so
        // the rest is held at 0.
        _emitAccumulator = std::max(0.0, _emitAccumulator - due);
        size_t room = max > _particles.size() ? max - _particles.size() : 0;
        // Compared as doubles, so a very large due count is never cast to size_t.
        size_t n = due < static_cast<double>(room) ? static_cast<size_t>(due) : room;
        for (size_t i = 0; i < n; ++i) emitOne();
    }
    // Tested after emitting, so the step that reaches the duration still emits in full, and a
    // duration of 0 emits for one update. A negative duration never stops.
    if (_config.duration >= 0.f && _elapsed >= static_cast<double>(_config.duration) - kTimeEps) stop();
}

void ParticleEmitter::emitOne() {
    const ParticleConfig& c = _config;
    ParticleRandom& r = _random;
    Particle p;
    p.timeToLive = c.lifespan + c.lifespanVariance * r.minus1To1();
    // Every draw is made even for a particle that dies at once, so the stream stays in step.
    Point local(c.sourcePositionVariance.x * r.minus1To1(), c.sourcePositionVariance.y * r.minus1To1());
    p.origin = _frame.apply(Point());
    p.pos = _frame.apply(local);
    p.frame = _frame;
    p.frame.tx = p.frame.ty = 0.f;

    auto colour = [&](const Color4F& base, const Color4F& var) {
        // One statement per part fixes the order of the draws; inside a single argument list the
        // order would be left to the compiler.
        float cr = clamp01(base.r + var.r * r.minus1To1());
        float cg = clamp01(base.g + var.g * r.minus1To1());
        float cb = clamp01(base.b + var.b * r.minus1To1());
        float ca = clamp01(base.a + var.a * r.minus1To1());
        return Color4F(cr, cg, cb, ca);
    };
    Color4F start = colour(c.startColor, c.startColorVariance);
    Color4F end = colour(c.finishColor, c.finishColorVariance);

    float startSize = std::max(0.f, c.startSize + c.startSizeVariance * r.minus1To1());
    float endSize = startSize;
    // Whether this draw is made depends on the configuration alone, so it is the same for every
    // particle of a run.
    if (c.finishSize >= 0.f) endSize = std::max(0.f, c.finishSize + c.finishSizeVariance * r.minus1To1());
    float startRot = c.rotationStart + c.rotationStartVariance * r.minus1To1();
    float endRot = c.rotationEnd + c.rotationEndVariance * r.minus1To1();
    float a = (c.angle + c.angleVariance * r.minus1To1()) * kDegToRad;

    if (c.emitterType == ParticleEmitterType::Gravity) {
        float speed = c.speed + c.speedVariance * r.minus1To1();
        p.velocity = turn(_frame, Point(std::cos(a), std::sin(a)) * speed);
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * r.minus1To1();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * r.minus1To1();
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * r.minus1To1();
        float endRadius = c.minRadius + c.minRadiusVariance * r.minus1To1();
        p.radius = startRadius;
        p.angle = a;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * r.minus1To1()) * kDegToRad;
        // Replaces the position set above, so the source variance does not move particles in
        // radius mode, though its draws are still made.
        p.pos = p.origin + turn(_frame, Point(std::cos(a), std::sin(a)) * startRadius);
        if (p.timeToLive > 0.f) p.deltaRadius = (endRadius - startRadius) / p.timeToLive;
    }

    // Counted before the lifetime test, so a particle that variance leaves with no time to live
    // counts as emitted without being stored.
    ++_emitted;
    if (p.timeToLive <= 0.f) return;
    // Rates are per second and reach the finish values as the time runs out: size 10 to 0 over 2 s
    // shrinks by 5 a second.
    float inv = 1.f / p.timeToLive;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;
    p.rotation = startRot;
    p.deltaRotation = (endRot - startRot) * inv;
    _particles.push_back(p);
}

}  // namespace eng
