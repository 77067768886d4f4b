// Particle systems as nodes: files and textures, emission on the frame loop, duration, removal,
// seeding, and the drawn particles on real pixels.
#include <sstream>

#include "Render2Fixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"

using namespace eng;
using render2::Render2Test;

namespace {

// The defaults describe an endless system of 30 white particles per second that stand still. One
// size and one colour serve for both start and finish, so a particle looks the same through its
// whole life unless raw says otherwise.
struct PlistKeys {
    int maxParticles = 60;
    float lifespan = 2.f;
    float duration = -1.f;
    float speed = 0.f;
    float speedVariance = 0.f;
    float sourceVarianceX = 0.f;
    float size = 16.f;
    Color4F start{1, 1, 1, 1};
    int blendSource = 770, blendDestination = 771;
    std::string texture = "dot.png";
    // Written last, as given, so they override the keys above.
    std::vector<std::pair<std::string, std::string>> raw;
};

std::string plist(const PlistKeys& k) {
    std::ostringstream o;
    // Each number passes through a double and the stream's default format, so 2000000000 is
    // written as 2e+09 and the parser must read exponents.
    auto real = [&](const char* key, double v) { o << "  <key>" << key << "</key><real>" << v << "</real>\n"; };
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    real("maxParticles", k.maxParticles);
    real("particleLifespan", k.lifespan);
    real("duration", k.duration);
    real("speed", k.speed);
    real("speedVariance", k.speedVariance);
    // Straight up, so speed and its variance change only y. Sideways spread comes from
    // sourcePositionVariancex.
    real("angle", 90);
    real("sourcePositionVariancex", k.sourceVarianceX);
    real("startParticleSize", k.size);
    real("finishParticleSize", k.size);
    real("startColorRed", k.start.r);
    real("startColorGreen", k.start.g);
    real("startColorBlue", k.start.b);
    real("startColorAlpha", k.start.a);
    real("finishColorRed", k.start.r);
    real("finishColorGreen", k.start.g);
    real("finishColorBlue", k.start.b);
    real("finishColorAlpha", k.start.a);
    real("blendFuncSource", k.blendSource);
    real("blendFuncDestination", k.blendDestination);
    o << "  <key>textureFileName</key><string>" << k.texture << "</string>\n";
    // The values are text, so a test can write nan or -inf. An overridden key stands in the file
    // twice, for example maxParticles 10 and then -5, and the tests count on the later one being
    // used.
    for (const auto& [key, value] : k.raw) o << "  <key>" << key << "</key><real>" << value << "</real>\n";
    o << "</dict>\n</plist>\n";
    return o.str();
}

class ParticleSystemTest : public Render2Test {
protected:
    ParticleSystem* make(const PlistKeys& k, const std::string& name = "particle/test.plist") {
        // Each call overwrites the file of that name, and tests call this repeatedly with
        // different keys, so create() has to read the file anew. The result is not retained here:
        // a test that runs frames before giving it a parent must retain it.
        host.writeResource(name, plist(k));
        return ParticleSystem::create(name);
    }
};

// A pixel counts as drawn when one of its channels is 8 or more, which relies on a black
// background.
bool lit(const Color4B& c) { return !render2::isBlack(c); }

TEST_F(ParticleSystemTest, MissingOrCorruptFileGivesAnEmptyInactiveSystem) {
    // The text breaks off after a key, with no value and no closing tags, so this file exists but
    // cannot be parsed.
    host.writeResource("particle/corrupt.plist", "<plist><dict><key>maxParticles</key>");
    struct Case {
        const char* file;
        const char* logLine;
    };
    for (Case c : {Case{"particle/none.plist", "missing particle file: particle/none.plist"},
                   Case{"particle/corrupt.plist", "unreadable particle file: particle/corrupt.plist"}}) {
        ParticleSystem* p = ParticleSystem::create(c.file);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(host.countLog(c.logLine), 1) << c.file;
        scene->addChild(p);
        host.advance(1.0);
        EXPECT_EQ(p->getParticleCount(), 0u);
        // restart() must not wake a system that has no description to emit from.
        p->restart();
        host.advance(0.5);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->getParent(), scene) << "an empty system stays where it was put";
    }
}

TEST_F(ParticleSystemTest, AbsurdParticleCountsAreCappedAndLogged) {
    PlistKeys k;
    // Even with the count cut to 10000, a lifespan of 0.001 s means ten million births per second,
    // about a million in the 0.1 s below. Emission therefore has to be bounded by the free places
    // and not by the births due.
    k.maxParticles = 2000000000;
    k.lifespan = 0.001f;
    ParticleSystem* p = make(k);
    EXPECT_EQ(host.countLog("particle file particle/test.plist asks for 2000000000 particles; capped at 10000"), 1);
    scene->addChild(p);
    host.advance(0.1);  // must not hang or grow without bound
    EXPECT_LE(p->getParticleCount(), 10000u);
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticleSystemTest, NumbersOutOfRangeAreReadInRangeWithOneLogLine) {
    // Asked once and kept, so that without GL the log, activity and count checks still run and
    // only the pixel probe is left out.
    const bool gl = needGL();
    writeSolid("particle/dot.png", 8, 8, Color4B(255, 255, 255, 255));
    const std::string file = "particle file particle/test.plist ";
    enum Shows { kNothing, kInvisible, kRed };  // after 1 s: no particle, one that draws nothing, one in red
    // A file with several bad values gives one log line with its parts joined by semicolons. A
    // finish size of -1 is accepted as it stands: the last case reports only its start size.
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> raw;
        std::string line;
        Shows shows;
    } cases[] = {
        {"no particles", {{"maxParticles", "-5"}}, "has maxParticles -5: emits nothing", kNothing},
        {"a count that is no number", {{"maxParticles", "nan"}}, "has maxParticles nan: read as 0 (emits nothing)",
         kNothing},
        {"no lifespan", {{"particleLifespan", "0"}}, "has particleLifespan 0: emits nothing", kNothing},
        {"a speed beyond floats", {{"speed", "1e50"}}, "has speed 1e50: read as 0", kRed},
        {"an infinite gravity", {{"gravityy", "-inf"}}, "has gravityy -inf: read as 0", kRed},
        {"colours on a 255 scale", {{"startColorRed", "255"}, {"finishColorRed", "255"}},
         "has startColorRed 255: read as 1; has finishColorRed 255: read as 1", kRed},
        {"an unknown emitter type and blend factor", {{"emitterType", "7"}, {"blendFuncDestination", "12345"}},
         "has emitterType 7: read as 0; has blendFuncDestination 12345: read as 771", kRed},
        {"a negative finish size", {{"finishParticleSize", "-3"}}, "has finishParticleSize -3: read as -1", kRed},
        {"a negative size", {{"startParticleSize", "-16"}, {"finishParticleSize", "-1"}},
         "has startParticleSize -16: read as 0", kInvisible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PlistKeys k;
        k.start = Color4F(1, 0, 0, 1);
        // With one birth per second, exactly one particle exists after 1 s, and it stands at the
        // system's position. The cases with a huge speed or an infinite gravity depend on this:
        // the probe finds red there only if the value was read as 0.
        k.lifespan = 10.f;
        k.maxParticles = 10;  // one per second, standing still
        k.raw = c.raw;
        // The log is compared as a whole below, so lines from the previous case must go first. The
        // comparison also fails on any additional line.
        host.clearLog();
        ParticleSystem* p = make(k);
        EXPECT_EQ(host.logLines(), std::vector<std::string>{file + c.line});
        EXPECT_EQ(p->isActive(), c.shows != kNothing);
        p->setPosition(200, 300);
        scene->addChild(p);
        host.advance(1.0);
        EXPECT_EQ(p->getParticleCount(), c.shows == kNothing ? 0u : 1u);
        if (gl) {
            // frame() runs one more step before it reads the pixels, which is why the particle
            // count is checked first.
            EXPECT_EQ(frame().probe(Point(200, 300)).r > 200, c.shows == kRed);
        }
        // The next case probes the same point, so this system's particle must be gone from the
        // scene by then.
        p->removeFromParent();
    }
    host.clearLog();
    make(PlistKeys{});
    EXPECT_TRUE(host.logLines().empty()) << "a sound file says nothing";
}

TEST_F(ParticleSystemTest, TextureResolvesBesideThePlistFirstThenThroughTheSearchPaths) {
    // The two pictures share a name and differ in width, 8 against 4, so the width tells which of
    // them was loaded.
    writeSolid("particle/dot.png", 8, 8, Color4B(255, 255, 255, 255));
    writeSolid("dot.png", 4, 4, Color4B(255, 255, 255, 255));
    ParticleSystem* beside = make(PlistKeys{});
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 8) << "the picture beside the plist wins";

    PlistKeys k;
    k.texture = "tex/far.png";
    // There is no tex/far.png beside the plist, so the name can be found only through the search
    // path, as ui/ plus tex/far.png.
    writeSolid("ui/tex/far.png", 6, 6, Color4B(255, 255, 255, 255));
    FileUtils::getInstance()->setSearchPaths({"ui"});
    ParticleSystem* searched = make(k, "particle/other.plist");
    ASSERT_NE(searched->getTexture(), nullptr);
    EXPECT_EQ(searched->getTexture()->getPixelsWide(), 6);
}

TEST_F(ParticleSystemTest, UnsafeTextureNamesAreRejected) {
    // The picture really exists, and each name below leads to it: two climb out of particle/ with
    // dot-dot parts and one is an absolute path. A null texture therefore comes from the name
    // being refused and not from a file that was not found.
    writeSolid("x.png", 4, 4, Color4B(255, 255, 255, 255));
    for (std::string name : {std::string("../x.png"), std::string("tex/../../x.png"), host.tempDir() + "res/x.png"}) {
        PlistKeys k;
        k.texture = name;
        ParticleSystem* p = make(k);
        EXPECT_EQ(p->getTexture(), nullptr) << name;
        EXPECT_EQ(host.countLog("particle texture name rejected: " + name), 1) << name;
        EXPECT_TRUE(p->isActive()) << "the system itself still works";
    }
}

TEST_F(ParticleSystemTest, EmitsOnTheFrameLoopOnlyWhileOnStage) {
    ParticleSystem* p = make(PlistKeys{});  // 60 / 2 s = 30 per second
    ASSERT_TRUE(p->isActive());
    // The system has no parent while the next frames run, so this reference keeps it alive. It is
    // given back once the scene holds the system.
    p->retain();
    host.advance(0.5);
    EXPECT_EQ(p->getParticleCount(), 0u) << "not running: no emission";
    scene->addChild(p);
    p->release();
    host.advance(1.0);
    // The half second spent off stage must not be made up: counting it would give 45.
    EXPECT_EQ(p->getEmitter().emittedCount(), 30u);
    // 4 s on stage is twice the lifespan, so the system is full at 30 x 2 = 60.
    host.advance(3.0);
    EXPECT_EQ(p->getParticleCount(), 60u);
    p->stop();
    EXPECT_FALSE(p->isActive());
    // Slightly more than the 2 s life, so that the particles born just before stop() have died
    // too.
    host.advance(2.1);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), scene) << "not removed by default";
}

TEST_F(ParticleSystemTest, SetDurationEndsEmissionAndAutoRemoveRemovesTheFinishedSystem) {
    PlistKeys k;
    k.duration = 5.f;
    k.lifespan = 0.5f;
    k.maxParticles = 30;  // 60 per second
    ParticleSystem* kept = make(k);
    ParticleSystem* removed = make(k);
    // This replaces the 5 s of the file before the first frame: 60 per second for 0.25 s gives 15
    // particles.
    kept->setDuration(0.25f);
    removed->setDuration(0.25f);
    removed->setAutoRemove(true);
    EXPECT_FALSE(kept->isAutoRemove());
    scene->addChild(kept);
    scene->addChild(removed);
    // Removal drops the scene's reference, and this one keeps the pointer valid for the
    // getParent() check after it.
    removed->retain();
    host.advance(0.25);
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(kept->getEmitter().emittedCount(), 15u);
    EXPECT_EQ(removed->getParent(), scene) << "its particles still live";
    // The last particles are born at about 0.25 s and live 0.5 s, so after 0.85 s both systems
    // have finished. Only the one with auto-remove leaves the scene.
    host.advance(0.6);
    EXPECT_EQ(kept->getParticleCount(), 0u);
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(removed->getParent(), nullptr);
    removed->release();

    kept->restart();
    EXPECT_TRUE(kept->isActive());
    host.advance(0.25);
    EXPECT_EQ(kept->getEmitter().emittedCount(), 15u) << "the set duration holds after a restart";
}

TEST_F(ParticleSystemTest, SeedCounterMakesRunsRepeatable) {
    PlistKeys k;
    k.speed = 50.f;
    k.speedVariance = 40.f;
    // Only x positions are compared, and the particles fly straight up. Without this spread
    // different seeds would give the same list.
    k.sourceVarianceX = 30.f;
    auto run = [&](uint64_t seed) {
        // Each new system takes the counter's value as its seed and moves it on by one: after
        // seedCounter(7) the first gets 7 and the second 8. Setting the counter again is what lets
        // the second run(7) repeat the first.
        ParticleSystem::seedCounter(seed);
        ParticleSystem* a = make(k);
        ParticleSystem* b = make(k);
        EXPECT_EQ(a->getSeed(), seed);
        EXPECT_EQ(b->getSeed(), seed + 1);
        // Positions are recorded in the parent's space, so each run must place the system at the
        // same point for the lists to be comparable.
        a->setPosition(100, 100);
        scene->addChild(a);
        host.advance(0.5);
        std::vector<float> xs;
        for (auto& q : a->getEmitter().particles()) xs.push_back(q.pos.x);
        a->removeFromParent();
        return xs;
    };
    auto first = run(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ParticleSystemTest, ParticlesStayInTheParentSpaceWhenTheSystemMoves) {
    PlistKeys k;
    k.lifespan = 10.f;
    k.maxParticles = 10;  // one per second
    ParticleSystem* p = make(k);
    Node* holder = Node::create();
    // The offset keeps the possible spaces apart: the first particle is at (100, 200) in the
    // parent, at (150, 250) in the scene and at (0, 0) in the system itself.
    holder->setPosition(50, 50);
    scene->addChild(holder);
    holder->addChild(p);
    p->setPosition(100, 200);
    host.advance(1.0);
    ASSERT_EQ(p->getParticleCount(), 1u);
    // The move falls between the two births at 1 s and 2 s, so the first particle must stay behind
    // and the second start at the new place.
    p->setPosition(300, 200);
    host.advance(1.0);
    ASSERT_EQ(p->getParticleCount(), 2u);
    EXPECT_EQ(p->getEmitter().particles()[0].pos, Point(100, 200)) << "parent space, not world, not the system's";
    EXPECT_EQ(p->getEmitter().particles()[1].pos, Point(300, 200));
}

TEST_F(ParticleSystemTest, BlendFuncComesFromThePlist) {
    PlistKeys k;
    k.blendSource = 770;  // GL_SRC_ALPHA, drawn as GL_ONE since colours are premultiplied
    k.blendDestination = 1;
    ParticleSystem* additive = make(k);
    EXPECT_EQ(additive->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    // A source factor of 1 is GL_ONE already and passes through unchanged, as does the destination
    // 771, GL_ONE_MINUS_SRC_ALPHA.
    k.blendSource = 1;
    k.blendDestination = 771;
    EXPECT_EQ(make(k)->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(ParticleSystemTest, DrawsParticlesInTheirColourTimesTheSystemOpacity) {
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    writeSolid("particle/dot.png", 8, 8, Color4B(255, 255, 255, 255));
    PlistKeys k;
    k.start = Color4F(1, 0, 0, 1);
    k.size = 16.f;
    k.lifespan = 10.f;
    k.maxParticles = 10;  // one per second, standing still
    ParticleSystem* p = make(k);
    p->setPosition(200, 300);
    scene->addChild(p);
    host.advance(1.0);
    ASSERT_EQ(p->getParticleCount(), 1u);

    struct Case {
        uint8_t opacity;
        int red;
    };
    for (Case c : {Case{255, 255}, Case{128, 128}, Case{0, 0}}) {
        p->setOpacity(c.opacity);
        Pixels px = frame();
        // Full red scaled by the opacity: 255 x 128 / 255 = 128, give or take 2 for rounding.
        EXPECT_NEAR(px.probe(Point(200, 300)).r, c.red, 2) << int(c.opacity);
        EXPECT_EQ(px.probe(Point(200, 300)).g, 0);
        size_t drawn = px.count(lit);
        // The 8 x 8 picture is stretched to the particle size of 16, giving 256 pixels. At opacity
        // 0 nothing may be drawn.
        EXPECT_EQ(drawn, c.opacity ? 16u * 16u : 0u) << "one 16 x 16 particle";
        // The square runs 8 to each side of (200, 300), so its lower left corner is (192, 292).
        // Equality with the count over the whole frame shows that nothing is lit outside it.
        EXPECT_EQ(px.countUp(Rect(192, 292, 16, 16), lit), drawn);
    }

    // A finished system stays and draws nothing.
    p->setOpacity(255);
    p->stop();
    // Longer than the 10 s life, so the particles born before stop() are gone as well.
    host.advance(10.5);
    EXPECT_EQ(frame().count(lit), 0u);
    EXPECT_EQ(p->getParent(), scene);
}

}  // namespace
