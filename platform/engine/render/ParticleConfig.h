// The emitter description read from a particle .plist (an XML property list whose root dict holds
// the standard emitter keys).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

enum class ParticleEmitterType { Gravity = 0, Radius = 1 };

struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1.f;  // -1: emits for ever
    float lifespan = 0.f, lifespanVariance = 0.f;
    float angle = 0.f, angleVariance = 0.f;  // degrees, counter-clockwise from +x
    Point sourcePositionVariance;

    ParticleEmitterType emitterType = ParticleEmitterType::Gravity;
    // gravity mode
    Point gravity;
    float speed = 0.f, speedVariance = 0.f;
    float radialAcceleration = 0.f, radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelVariance = 0.f;
    // radius mode
    float maxRadius = 0.f, maxRadiusVariance = 0.f;
    float minRadius = 0.f, minRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float startSize = 0.f, startSizeVariance = 0.f;
    float finishSize = -1.f, finishSizeVariance = 0.f;  // -1: the start size throughout
    float rotationStart = 0.f, rotationStartVariance = 0.f;  // degrees, clockwise
    float rotationEnd = 0.f, rotationEndVariance = 0.f;

    // GL blend factors as the file gives them (GL_ONE = 1, GL_SRC_ALPHA = 0x302, ...).
    int blendSource = 0x302;
    int blendDestination = 0x303;
    std::string textureFileName;

    // maxParticles / lifespan; 0 when the lifespan is 0.
    float emissionRate() const { return lifespan > 0.f ? static_cast<float>(maxParticles) / lifespan : 0.f; }
};

// Parses the text of a .plist. False with a reason in *error when it is not a property list with a
// root dict. Missing keys keep their defaults; textureImageData is ignored.
// Numbers out of range are read in range, and each gets a phrase in *notes ("has speed inf: read as
// 0", "has maxParticles 0: emits nothing", "asks for 20000 particles; capped at 10000"): not finite
// numbers read as the key's default; colour parts are clamped to 0..1 (variances to -1..1); a size
// below 0 reads as 0 (a finish size as -1, the start size throughout); an emitter type other than
// 0 or 1 reads as 0 and a blend factor that GL does not know as the default; the particle count is
// capped at ParticleEmitter::kMaxParticles; a count below 1 or a lifespan of 0 or less emits nothing.
bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string* error,
                        std::vector<std::string>* notes = nullptr);

}  // namespace eng
