/*
 * Connects the particle simulation to the node tree: it loads a configuration and its texture,
 * steps the emitter with the node's transform, and draws a textured quad for each visible
 * particle. Particle positions are in the parent's space, so visit keeps the parent's transform
 * and draw uses that in place of the node's own. Loading a file is forgiving: a missing or
 * unreadable one is logged and leaves a system that emits nothing. The seed is taken once in init
 * and reused whenever the emitter is configured, which makes init the first step of both ways of
 * setting up.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Shared by the systems of the process, so the seed a system gets depends on how many were
// initialised before it.
uint64_t s_seedCounter = 0;

// Both functions that use the counter call this, since either may come first; the name check keeps
// the reset from being added twice.
void registerSeedReset() {
    if (!ResetRegistry::has("eng::ParticleSystem seed counter"))
        ResetRegistry::add("eng::ParticleSystem seed counter", [] { s_seedCounter = 0; });
}

BlendFunc blendFromFile(int src, int dst) {
    BlendFunc b;
    b.src = static_cast<GLenum>(src);
    b.dst = static_cast<GLenum>(dst);
    // Only the source factor is changed. The default pair 0x302, 0x303 becomes GL_ONE with
    // GL_ONE_MINUS_SRC_ALPHA, the usual pair for colours already multiplied by their alpha.
    if (b.src == GL_SRC_ALPHA) b.src = GL_ONE;
    return b;
}

// Keeps the trailing slash so that a name can be appended directly: "fx/fire.plist" gives "fx/",
// and "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

constexpr float kDegToRad = static_cast<float>(M_PI) / 180.f;

}  // namespace

// Affects systems initialised from now on; existing ones keep the seed they have.
void ParticleSystem::seedCounter(uint64_t n) {
    registerSeedReset();
    s_seedCounter = n;
}

uint64_t ParticleSystem::nextSeed() {
    registerSeedReset();
    return s_seedCounter++;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    p->initWithFile(plistFile);  // never fails: a bad file gives an empty system
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem();
    p->initWithConfig(config);
    p->autorelease();
    return p;
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    _seed = nextSeed();
    scheduleUpdate();
    return true;
}

void ParticleSystem::configure(const ParticleConfig& config) {
    _emitter.configure(config, _seed);
    _blend = blendFromFile(config.blendSource, config.blendDestination);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!init()) return false;
    configure(config);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!init()) return false;
    _plistFile = plistFile;
    ParticleConfig empty;
    // Sets up an inactive emitter first, so the early returns below leave a defined, empty system.
    // The later configure replaces it and starts the stream from the same seed.
    configure(empty);

    FileUtils* files = FileUtils::getInstance();
    std::string full = plistFile.empty() ? std::string() : files->fullPathForFilename(plistFile);
    if (full.empty()) {
        log("missing particle file: %s", plistFile.c_str());
        return true;
    }
    std::string text = files->getStringFromFile(full);
    ParticleConfig config;
    std::string error;
    std::vector<std::string> notes;
    // Empty text skips the parser and leaves error blank, which is why the log line chooses the
    // word "empty" itself.
    if (text.empty() || !parseParticlePlist(text, config, &error, &notes)) {
        log("unreadable particle file: %s (%s)", plistFile.c_str(), text.empty() ? "empty" : error.c_str());
        return true;
    }
    if (!notes.empty()) {
        std::string line = "particle file " + plistFile;
        for (size_t i = 0; i < notes.size(); ++i) line += (i ? "; " : " ") + notes[i];
        log("%s", line.c_str());
    }
    configure(config);
    // Must follow configure, because the texture name is read back from the emitter's
    // configuration.
    loadTexture(full);
    return true;
}

void ParticleSystem::loadTexture(const std::string& plistFullPath) {
    const std::string& name = _emitter.config().textureFileName;
    if (name.empty()) return;
    // The name comes from the file and is joined to a directory below, so it is checked first. A
    // rejected name leaves the texture unset, and draw then shows nothing.
    if (!FileUtils::isSafeRelativeName(name)) {
        log("particle texture name rejected: %s (in %s)", name.c_str(), _plistFile.c_str());
        return;
    }
    TextureCache* cache = TextureCache::getInstance();
    std::string beside = directoryOf(plistFullPath) + name;
    Texture* tex = nullptr;
    // A picture next to the plist takes precedence over one the cache finds by the bare name.
    if (FileUtils::fileExistsOnDisk(beside))
        tex = cache->load(beside);
    else
        tex = cache->load(name);
    setTexture(tex);
}

void ParticleSystem::setTexture(Texture* texture) { _texture = texture; }

void ParticleSystem::stop() { _emitter.stop(); }

void ParticleSystem::restart() { _emitter.restart(); }

void ParticleSystem::update(float dt) {
    // Set before the emitter's update so that particles born in this step start at the node's
    // current place.
    _emitter.setEmitterTransform(getNodeToParentTransform());
    _emitter.update(dt);
    // A system that never emitted meets this too, so with automatic removal an empty one goes at
    // its first update. Removal stays the last step because it may release this node.
    if (_autoRemove && !_emitter.isActive() && _emitter.particleCount() == 0 && getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    _parentToTarget = parentTransform;
    Node::visit(renderer, parentTransform);
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform&) {
    if (!renderer || !_texture || _emitter.particleCount() == 0) return;
    float opacity = getDisplayedOpacityF();
    if (opacity <= 0.f) return;
    Color3B node = getDisplayedColor();

    // A render target's first stored row is its bottom; a picture's is its top.
    float vBottom = _texture->isRenderTarget() ? 0.f : 1.f;
    float vTop = 1.f - vBottom;

    for (const Particle& p : _emitter.particles()) {
        float alpha = p.color.a * opacity;
        if (alpha <= 0.f || p.size <= 0.f) continue;
        auto channel = [](float c, uint8_t n) {
            // Clamped because a colour stepped by its rate can drift slightly past 0 or 1, which
            // would not fit the byte. 0.5 of 255 is 127.5 and rounds to 128.
            float v = std::fmin(1.f, std::fmax(0.f, c)) * static_cast<float>(n);
            return static_cast<uint8_t>(std::lround(v));
        };
        Color3B tint(channel(p.color.r, node.r), channel(p.color.g, node.g), channel(p.color.b, node.b));
        Vertex proto;
        Renderer::vertexColor(tint, std::fmin(1.f, alpha), proto);

        float h = p.size * 0.5f;
        // At 90 degrees the top right corner (h, h) lands at (h, -h), the bottom right, which is a
        // clockwise turn.
        float r = p.rotation * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        // Clockwise in y-up space: x' = x cos + y sin, y' = -x sin + y cos.
        auto corner = [&](float x, float y, float u, float v) {
            Vertex out = proto;
            out.x = p.pos.x + x * cs + y * sn;
            out.y = p.pos.y - x * sn + y * cs;
            out.u = u;
            out.v = v;
            return out;
        };
        // The corners run bottom left, bottom right, top left, top right, before rotation.
        Vertex q[4] = {corner(-h, -h, 0.f, vBottom), corner(h, -h, 1.f, vBottom), corner(-h, h, 0.f, vTop),
                       corner(h, h, 1.f, vTop)};
        renderer->drawQuad(_texture.get(), q, _parentToTarget, _blend);
    }
}

}  // namespace eng
