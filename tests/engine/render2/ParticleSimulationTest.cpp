// The emitter description parser and the particle simulation, without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleEmitter.h"

using namespace eng;

namespace {

// Numbers appear both as real and as integer elements, so the parser has to accept either. Two
// tests share this text: the key check below and the seed test, which needs its variances and
// replaces the emitter type and the duration.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>maxParticles</key><real>40</real>
  <key>duration</key><real>0.5</real>
  <key>particleLifespan</key><real>0.8</real>
  <key>particleLifespanVariance</key><real>0.1</real>
  <key>angle</key><real>270</real>
  <key>angleVariance</key><real>15</real>
  <key>speed</key><real>120</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-300</real>
  <key>radialAcceleration</key><real>5</real>
  <key>tangentialAcceleration</key><real>-6</real>
  <key>sourcePositionVariancex</key><real>20</real>
  <key>sourcePositionVariancey</key><integer>4</integer>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0.25</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>startParticleSize</key><real>16</real>
  <key>finishParticleSize</key><real>4</real>
  <key>rotationStart</key><real>10</real>
  <key>rotationEnd</key><real>90</real>
  <key>emitterType</key><real>1</real>
  <key>maxRadius</key><real>50</real>
  <key>minRadius</key><real>5</real>
  <key>rotatePerSecond</key><real>180</real>
  <key>blendFuncSource</key><integer>1</integer>
  <key>blendFuncDestination</key><integer>771</integer>
  <key>textureFileName</key><string>tex/dot.png</string>
  <key>textureImageData</key><string>H4sIAAAAAAAAA+3BAQ0AAADCoPdPbQ8HFAAAAAAAAAAAAAA=</string>
</dict>
</plist>)";

TEST(ParticlePlist, ReadsTheEmitterKeys) {
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(parseParticlePlist(kPlist, c, &err)) << err;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.lifespan, 0.8f);
    // The rate is maxParticles / lifespan: 40 / 0.8 = 50 per second. The lifespan variance of 0.1
    // does not enter into it.
    EXPECT_FLOAT_EQ(c.emissionRate(), 50.f);
    EXPECT_FLOAT_EQ(c.angle, 270.f);
    EXPECT_FLOAT_EQ(c.angleVariance, 15.f);
    EXPECT_FLOAT_EQ(c.gravity.y, -300.f);
    EXPECT_FLOAT_EQ(c.tangentialAcceleration, -6.f);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 20.f);
    // This value is an integer element in the text while its x partner is a real one, and both
    // must arrive as floats.
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.y, 4.f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0.f);
    EXPECT_FLOAT_EQ(c.startSize, 16.f);
    EXPECT_FLOAT_EQ(c.finishSize, 4.f);
    EXPECT_FLOAT_EQ(c.rotationEnd, 90.f);
    EXPECT_EQ(c.emitterType, ParticleEmitterType::Radius);
    EXPECT_FLOAT_EQ(c.maxRadius, 50.f);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 180.f);
    EXPECT_EQ(c.blendSource, 1);
    EXPECT_EQ(c.blendDestination, 771);
    EXPECT_EQ(c.textureFileName, "tex/dot.png");
}

TEST(ParticlePlist, RejectsWhatIsNoPropertyList) {
    // The inputs fail in different ways: nothing at all, text that is no XML, a plist whose root
    // value is an array instead of a dict, and markup with another root element.
    for (const char* bad : {"", "not xml at all <", "<plist><array/></plist>", "<html><body/></html>"}) {
        ParticleConfig c;
        // A marker set before the call, so the last check can tell an untouched output from a
        // partly filled one.
        c.maxParticles = 7;
        std::string err;
        EXPECT_FALSE(parseParticlePlist(bad, c, &err)) << bad;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(c.maxParticles, 7) << "a failed parse leaves the output alone";
    }
}

// A plain gravity emitter: no variance, so every particle is predictable.
ParticleConfig plainConfig(int maxParticles, float lifespan, float duration) {
    // Fields not set here keep the ParticleConfig defaults, and tests that need motion set it on
    // the returned copy. The first two arguments together choose the rate: 60 particles over 2 s
    // give 30 per second.
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = lifespan;
    c.duration = duration;
    c.startSize = 8.f;
    return c;
}

void run(ParticleEmitter& e, int frames, float dt = 1.f / 60.f) {
    // A step of 1/60 s has no exact binary form, so tests that rely on exact sums pass 1/16, 1/32
    // or 0.25 instead.
    for (int i = 0; i < frames; ++i) e.update(dt);
}

TEST(ParticleEmitter, EmitsAtMaxOverLifespanAndSaturatesAtMax) {
    ParticleEmitter e;
    e.configure(plainConfig(60, 2.f, -1.f), 1);  // 30 per second
    ASSERT_TRUE(e.isActive());
    run(e, 1);
    // 30 per second is 0.5 particle per frame. The fraction must be carried over, or the second
    // frame would not complete the first particle.
    EXPECT_EQ(e.emittedCount(), 0u) << "half a particle after one frame";
    run(e, 1);
    EXPECT_EQ(e.emittedCount(), 1u);
    run(e, 58);
    EXPECT_EQ(e.emittedCount(), 30u);
    EXPECT_EQ(e.particleCount(), 30u);
    // This makes 240 frames, or 4 s. The oldest particles have reached their 2 s by now, so births
    // and deaths balance at 30 x 2 = 60 alive.
    run(e, 180);
    EXPECT_EQ(e.particleCount(), 60u) << "lifespan x rate = max";
    EXPECT_TRUE(e.isActive()) << "duration -1 emits for ever";
}

TEST(ParticleEmitter, BinaryStepsCountExactly) {
    ParticleEmitter e;
    e.configure(plainConfig(100, 1.f, -1.f), 1);  // 100 per second
    // Both 1/16 s and the 6.25 particles due in it are exact in binary, so 16 steps must give 100
    // with no allowance for rounding.
    run(e, 16, 1.f / 16.f);
    EXPECT_EQ(e.emittedCount(), 100u);
}

TEST(ParticleEmitter, DurationStopsEmissionAndTheParticlesPlayOut) {
    ParticleEmitter e;
    e.configure(plainConfig(60, 2.f, 0.5f), 1);
    // 29 frames are about 0.483 s, just short of the duration. The next one completes 0.5 s, and
    // 30 x 0.5 = 15 particles are out.
    run(e, 29);
    EXPECT_TRUE(e.isActive());
    run(e, 1);
    EXPECT_FALSE(e.isActive()) << "stopped at 0.5 s";
    EXPECT_EQ(e.emittedCount(), 15u);
    run(e, 60);
    EXPECT_EQ(e.emittedCount(), 15u);
    EXPECT_EQ(e.particleCount(), 15u) << "still alive: 2 s life";
    // The last particle is born at about 0.5 s and dies at about 2.5 s. These frames bring the
    // clock to 3.5 s.
    run(e, 120);
    EXPECT_EQ(e.particleCount(), 0u);

    e.restart();
    EXPECT_TRUE(e.isActive());
    // The count is 15 again and not 30, so restart() also sets emittedCount() back to zero.
    run(e, 60);
    EXPECT_EQ(e.emittedCount(), 15u);
}

TEST(ParticleEmitter, StopEndsEmissionAtOnce) {
    ParticleEmitter e;
    e.configure(plainConfig(60, 1.f, -1.f), 1);
    run(e, 10);
    // The count is taken from the emitter instead of being written as a number, so the test
    // depends only on nothing being added after stop().
    size_t n = e.emittedCount();
    e.stop();
    run(e, 10);
    EXPECT_EQ(e.emittedCount(), n);
    EXPECT_FALSE(e.isActive());
}

TEST(ParticleEmitter, EmptyDescriptionNeverEmits) {
    // No particles means a rate of zero, and a lifespan of zero would make the rate a division by
    // zero. Both must leave the emitter inactive from configure() on.
    for (ParticleConfig c : {plainConfig(0, 1.f, -1.f), plainConfig(10, 0.f, -1.f)}) {
        ParticleEmitter e;
        e.configure(c, 1);
        EXPECT_FALSE(e.isActive());
        run(e, 60);
        EXPECT_EQ(e.particleCount(), 0u);
    }
}

TEST(ParticleEmitter, SameSeedSameParticlesOtherSeedOthers) {
    ParticleConfig c;
    ASSERT_TRUE(parseParticlePlist(kPlist, c, nullptr));
    // Gravity mode replaces the radius mode of the text. The variances stay, and they are what
    // lets the seed change the positions.
    c.emitterType = ParticleEmitterType::Gravity;
    c.duration = -1.f;
    auto positions = [&](uint64_t seed) {
        ParticleEmitter e;
        e.configure(c, seed);
        // 20 frames at 50 per second give 16 particles, all younger than the shortest lifespan of
        // 0.7 s.
        run(e, 20);
        std::vector<float> out;
        for (auto& p : e.particles()) {
            out.push_back(p.pos.x);
            out.push_back(p.pos.y);
        }
        return out;
    };
    auto a = positions(5);
    // Without this check two empty lists would pass the comparison below.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, positions(5));
    EXPECT_NE(a, positions(6));
}

TEST(ParticleEmitter, ParticlesKeepTheirPlaceInTheParentWhenTheEmitterMoves) {
    ParticleEmitter e;
    e.configure(plainConfig(60, 5.f, -1.f), 1);  // 12 per second, no speed, no gravity
    e.setEmitterTransform(AffineTransform::translation(100.f, 40.f));
    // 12 per second gives 1.2 particles after 6 frames and 2.2 after 11, so the first is born
    // before the move and the second after it, both clear of a rounding edge.
    run(e, 6);
    ASSERT_EQ(e.particleCount(), 1u);
    e.setEmitterTransform(AffineTransform::translation(300.f, 40.f));
    run(e, 5);
    ASSERT_EQ(e.particleCount(), 2u);
    EXPECT_FLOAT_EQ(e.particles()[0].pos.x, 100.f);
    EXPECT_FLOAT_EQ(e.particles()[1].pos.x, 300.f);
}

TEST(ParticleEmitter, GravityFallsAndTurnsWithTheEmitter) {
    ParticleConfig c = plainConfig(60, 10.f, -1.f);
    c.gravity = Point(0.f, -100.f);
    struct Case {
        float rotation;
        Point direction;  // where the particle must have gone
    };
    // Rotation is clockwise: a system turned 90 degrees lets "down" point to the left.
    for (Case k : {Case{0.f, {0.f, -1.f}}, Case{90.f, {-1.f, 0.f}}, Case{180.f, {0.f, 1.f}}}) {
        ParticleEmitter e;
        e.configure(c, 1);
        e.setEmitterTransform(AffineTransform::rotation(k.rotation));
        run(e, 10);  // the first particle after 10 frames
        ASSERT_EQ(e.particleCount(), 1u);
        // The rate is 6 per second, so more particles follow, but with a life of 10 s none has
        // died and index 0 is still the first one, now 1 s old.
        run(e, 60);
        // Stepwise integration gives about 49.2 or 50.8 instead of 50, depending on whether speed
        // or position is advanced first, hence the tolerance of 2.
        Point p = e.particles()[0].pos;
        // About g t^2 / 2 = 50 after a second.
        EXPECT_NEAR(p.x, k.direction.x * 50.f, 2.f) << k.rotation;
        EXPECT_NEAR(p.y, k.direction.y * 50.f, 2.f) << k.rotation;
    }
}

TEST(ParticleEmitter, SpeedFollowsTheAngleCounterClockwise) {
    ParticleConfig c = plainConfig(60, 10.f, -1.f);
    c.speed = 60.f;
    c.angle = 90.f;  // straight up
    ParticleEmitter e;
    e.configure(c, 1);
    run(e, 10);
    ASSERT_EQ(e.particleCount(), 1u);
    run(e, 60);
    // The cosine of 90 degrees is not exactly zero in floats, so x gets a small tolerance. At
    // constant speed y has only rounding error: 60 x 1 s = 60.
    EXPECT_NEAR(e.particles()[0].pos.x, 0.f, 1e-3f);
    EXPECT_NEAR(e.particles()[0].pos.y, 60.f, 1e-2f);
}

TEST(ParticleEmitter, RadiusModeMovesFromMaxToMinRadius) {
    ParticleConfig c = plainConfig(10, 1.f, -1.f);  // one every 0.1 s
    c.emitterType = ParticleEmitterType::Radius;
    c.maxRadius = 50.f;
    c.minRadius = 10.f;
    c.rotatePerSecond = 90.f;
    ParticleEmitter e;
    e.configure(c, 1);
    e.setEmitterTransform(AffineTransform::translation(200.f, 100.f));
    // Three steps give 0.9375 of a particle and the fourth 1.25. The particle starts at the full
    // radius on that step: an age counted from 0.1 s would already have brought it to 49.
    run(e, 4, 1.f / 32.f);  // first particle at 0.125 s
    ASSERT_EQ(e.particleCount(), 1u);
    EXPECT_NEAR(e.particles()[0].pos.distance(Point(200.f, 100.f)), 50.f, 1e-3f);
    run(e, 16, 1.f / 32.f);  // 0.5 s later
    Point off = e.particles()[0].pos - Point(200.f, 100.f);
    // Halfway through its 1 s life the radius is 50 + (10 - 50) x 0.5 = 30, and the angle has
    // turned 90 x 0.5 = 45 degrees counter-clockwise.
    EXPECT_NEAR(off.length(), 30.f, 1e-2f);
    EXPECT_NEAR(std::atan2(off.y, off.x) * 180.f / static_cast<float>(M_PI), 45.f, 1e-2f);
}

TEST(ParticleEmitter, ColourAndSizeReachTheirFinishValues) {
    ParticleConfig c = plainConfig(1, 1.f, -1.f);
    c.startColor = Color4F(1, 0, 0, 1);
    c.finishColor = Color4F(0, 0, 1, 0);
    c.startSize = 20.f;
    c.finishSize = 0.f;
    ParticleEmitter e;
    e.configure(c, 1);
    run(e, 1, 1.f);  // emitted at 1 s
    ASSERT_EQ(e.particleCount(), 1u);
    // At age 0.75 s the particle is three quarters of the way: red 1 - 0.75 = 0.25, size 20 x 0.25
    // = 5. A full second would end its life, so the finish values are checked by the slope towards
    // them. Red is not multiplied by alpha here, which would give 0.0625.
    run(e, 3, 0.25f);
    ASSERT_EQ(e.particleCount(), 1u);
    const Particle& p = e.particles()[0];
    EXPECT_NEAR(p.color.r, 0.25f, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.75f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.25f, 1e-4f);
    EXPECT_NEAR(p.size, 5.f, 1e-4f);
}

}  // namespace
