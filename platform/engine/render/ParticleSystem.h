// A particle system node read from an emitter .plist. It can be placed, rotated, faded, added at
// any z and removed like any node. Particles live in the parent's space: each stays where it was
// emitted (and moves on its own) when the system moves later.
//
// - A missing or unreadable plist gives one log line and an empty, inactive system (never null).
// - textureFileName resolves beside the plist first, then through the search paths; an absolute
//   name or one with ".." is rejected with a log line. Embedded texture data is ignored.
// - A finished system stays in the tree and draws nothing, unless setAutoRemove(true).
// - Particles draw multiplied by the system's displayed opacity and colour.
// - Each system has its own random stream, seeded from a process-wide counter (seedCounter).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture;

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);
    // A system from a description in memory; the texture is set separately.
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    // The next system created takes seed n, the one after n + 1, and so on.
    static void seedCounter(uint64_t n);
    static uint64_t nextSeed();

    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config);

    const std::string& getPlistFile() const { return _plistFile; }
    const ParticleConfig& getConfig() const { return _emitter.config(); }
    uint64_t getSeed() const { return _seed; }

    // Emission time in seconds (-1: for ever), counted from the start or the last restart.
    void setDuration(float seconds) { _emitter.setDuration(seconds); }
    float getDuration() const { return _emitter.getDuration(); }

    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture.get(); }

    // Ends emission; living particles play out.
    void stop();
    void stopSystem() { stop(); }
    // Clears the particles and emits again from the start.
    void restart();
    void resetSystem() { restart(); }
    bool isActive() const { return _emitter.isActive(); }

    // Default false. When on, the system removes itself once it is inactive with no particles.
    void setAutoRemove(bool on) { _autoRemove = on; }
    void setAutoRemoveOnFinish(bool on) { setAutoRemove(on); }
    bool isAutoRemove() const { return _autoRemove; }

    // From the plist; GL_SRC_ALPHA as a source factor is drawn as GL_ONE, since particle colours are
    // premultiplied.
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    size_t getParticleCount() const { return _emitter.particleCount(); }
    const ParticleEmitter& getEmitter() const { return _emitter; }

    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "ParticleSystem"; }

protected:
    ParticleSystem() = default;
    bool init() override;
    void configure(const ParticleConfig& config);
    void loadTexture(const std::string& plistFullPath);

    std::string _plistFile;
    ParticleEmitter _emitter;
    uint64_t _seed = 0;
    RefPtr<Texture> _texture;
    BlendFunc _blend;
    bool _autoRemove = false;
    AffineTransform _parentToTarget;
};

}  // namespace eng
