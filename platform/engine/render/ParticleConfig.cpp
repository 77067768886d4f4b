#include "engine/render/ParticleConfig.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <pugixml.hpp>

namespace eng {

namespace {

struct Value {
    std::string text;
    bool isBool = false;
    bool boolean = false;
};

float number(const std::map<std::string, Value>& m, const char* key, float def) {
    auto it = m.find(key);
    if (it == m.end()) return def;
    if (it->second.isBool) return it->second.boolean ? 1.f : 0.f;
    const char* s = it->second.text.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end == s) return def;
    return v;
}

}  // namespace

bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        if (error) *error = std::string("not XML: ") + r.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        if (error) *error = "no root dict";
        return false;
    }

    std::map<std::string, Value> values;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v) break;
        Value val;
        const char* name = v.name();
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            val.isBool = true;
            val.boolean = std::strcmp(name, "true") == 0;
        } else {
            val.text = v.text().as_string();
        }
        values[k.text().as_string()] = val;
    }

    ParticleConfig c;
    auto num = [&](const char* key, float def) { return number(values, key, def); };
    c.maxParticles = static_cast<int>(num("maxParticles", 0.f));
    if (c.maxParticles < 0) c.maxParticles = 0;
    c.duration = num("duration", -1.f);
    c.lifespan = num("particleLifespan", 0.f);
    c.lifespanVariance = num("particleLifespanVariance", 0.f);
    c.angle = num("angle", 0.f);
    c.angleVariance = num("angleVariance", 0.f);
    c.sourcePositionVariance = Point(num("sourcePositionVariancex", 0.f), num("sourcePositionVariancey", 0.f));

    c.emitterType = static_cast<int>(num("emitterType", 0.f)) == 1 ? ParticleEmitterType::Radius
                                                                    : ParticleEmitterType::Gravity;
    c.gravity = Point(num("gravityx", 0.f), num("gravityy", 0.f));
    c.speed = num("speed", 0.f);
    c.speedVariance = num("speedVariance", 0.f);
    c.radialAcceleration = num("radialAcceleration", 0.f);
    c.radialAccelVariance = num("radialAccelVariance", 0.f);
    c.tangentialAcceleration = num("tangentialAcceleration", 0.f);
    c.tangentialAccelVariance = num("tangentialAccelVariance", 0.f);
    c.maxRadius = num("maxRadius", 0.f);
    c.maxRadiusVariance = num("maxRadiusVariance", 0.f);
    c.minRadius = num("minRadius", 0.f);
    c.minRadiusVariance = num("minRadiusVariance", 0.f);
    c.rotatePerSecond = num("rotatePerSecond", 0.f);
    c.rotatePerSecondVariance = num("rotatePerSecondVariance", 0.f);

    auto color = [&](const char* prefix, Color4F def) {
        std::string p(prefix);
        return Color4F(num((p + "Red").c_str(), def.r), num((p + "Green").c_str(), def.g),
                       num((p + "Blue").c_str(), def.b), num((p + "Alpha").c_str(), def.a));
    };
    c.startColor = color("startColor", Color4F(1, 1, 1, 1));
    c.startColorVariance = color("startColorVariance", Color4F(0, 0, 0, 0));
    c.finishColor = color("finishColor", Color4F(1, 1, 1, 0));
    c.finishColorVariance = color("finishColorVariance", Color4F(0, 0, 0, 0));
    c.startSize = num("startParticleSize", 0.f);
    c.startSizeVariance = num("startParticleSizeVariance", 0.f);
    c.finishSize = num("finishParticleSize", -1.f);
    c.finishSizeVariance = num("finishParticleSizeVariance", 0.f);
    c.rotationStart = num("rotationStart", 0.f);
    c.rotationStartVariance = num("rotationStartVariance", 0.f);
    c.rotationEnd = num("rotationEnd", 0.f);
    c.rotationEndVariance = num("rotationEndVariance", 0.f);
    c.blendSource = static_cast<int>(num("blendFuncSource", 0x302));
    c.blendDestination = static_cast<int>(num("blendFuncDestination", 0x303));
    auto tex = values.find("textureFileName");
    if (tex != values.end() && !tex->second.isBool) c.textureFileName = tex->second.text;

    out = c;
    return true;
}

}  // namespace eng
