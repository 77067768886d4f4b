/*
 * Turns the text of a particle property list into a ParticleConfig. The root dict is first
 * flattened into a map from key to value, then the fields are filled from that map through a
 * reader that replaces unusable numbers and records a phrase for what it replaced. Notes tell of
 * values that were adjusted and do not make the parse fail; only text that is not XML or has no
 * root dict does. The reader remembers whether its latest read was adjusted, so a follow-up note
 * about a key has to come straight after that key is read.
 */
#include "engine/render/ParticleConfig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "engine/render/ParticleEmitter.h"

namespace eng {

namespace {

// One value of the dict. A boolean is told by its element's name and not by its text, so it has
// fields of its own and leaves text empty.
struct Value {
    std::string text;
    bool isBool = false;
    bool boolean = false;
};

// Reads numbers from the key/value pairs of the root dict. A value that is not a finite number
// within the float range (nan, inf, 1e50) reads as the key's default, and every value read away
// from what is written adds a phrase to the notes.
class Reader {
public:
    // Keeps a reference to the map and the pointer to the notes, so both must outlive the reader.
    // The notes may be null; then values are still adjusted, but silently.
    Reader(const std::map<std::string, Value>& values, std::vector<std::string>* notes)
        : _values(values), _notes(notes) {}

    double number(const char* key, double def) {
        _lastChanged = false;
        auto it = _values.find(key);
        if (it == _values.end()) return def;
        if (it->second.isBool) return it->second.boolean ? 1.0 : 0.0;
        const char* s = it->second.text.c_str();
        char* end = nullptr;
        const double v = std::strtod(s, &end);
        if (end == s) return def;
        // A finite double such as 1e50 is turned away too, because real() casts the result to
        // float and that cast has no defined result beyond the float range.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return changed(key, def);
        return v;
    }
    float real(const char* key, float def) { return static_cast<float>(number(key, def)); }
    // A number that must lie in [lo, hi]; one outside reads as the nearer end.
    float clamped(const char* key, float def, float lo, float hi) {
        const double v = number(key, def);
        // A value that is not finite has already come back as the default, which lies inside the
        // range for the callers here, so it is noted just once. With 0 to 1, a written 1.5 is
        // noted and reads as 1.
        return static_cast<float>(v < lo ? changed(key, lo) : v > hi ? changed(key, hi) : v);
    }
    // A number that must be one of the listed whole values; anything else reads as def.
    int oneOf(const char* key, int def, std::initializer_list<int> allowed) {
        const double v = number(key, def);
        for (int a : allowed)
            if (v == a) return a;
        // Nothing is rounded to a listed value: 0.5 against {0, 1} gives def and a note.
        return static_cast<int>(changed(key, def));
    }
    void note(const std::string& phrase) {
        if (_notes) _notes->push_back(phrase);
    }
    // For a count or time without which nothing is emitted: notes it once when it is below the
    // least that emits (after the number read above, which may have noted it already).
    void noteEmitsNothing(const char* key) {
        // The flag is set only when changed() has just pushed a phrase, so back() is that phrase:
        // a maxParticles of inf ends up as "has maxParticles inf: read as 0 (emits nothing)".
        // Another read in between would reset the flag and lose the link.
        if (_lastChanged) {
            _notes->back() += " (emits nothing)";
            return;
        }
        note(_values.count(key) ? "has " + std::string(key) + " " + written(key) + ": emits nothing"
                                : "has no " + std::string(key) + ": emits nothing");
    }
    std::string written(const char* key) const {
        auto it = _values.find(key);
        return it == _values.end() ? std::string() : it->second.text;
    }

private:
    double changed(const char* key, double readAs) {
        // Stays false without a notes list, which keeps noteEmitsNothing from going through a null
        // pointer.
        _lastChanged = _notes != nullptr;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", readAs);
        note("has " + std::string(key) + " " + written(key) + ": read as " + buf);
        return readAs;
    }

    const std::map<std::string, Value>& _values;
    std::vector<std::string>* _notes;
    bool _lastChanged = false;
};

bool isBlendFactor(int f) {
    // Zero, one, the run from GL_SRC_COLOR to GL_SRC_ALPHA_SATURATE, and the four constant colour
    // and alpha factors.
    return f == 0 || f == 1 || (f >= 0x300 && f <= 0x308) || (f >= 0x8001 && f <= 0x8004);
}

}  // namespace

bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string* error,
                        std::vector<std::string>* notes) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        if (error) *error = std::string("not XML: ") + r.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    // A document whose root is the dict itself, with no plist element around it, is accepted too.
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        if (error) *error = "no root dict";
        return false;
    }

    std::map<std::string, Value> values;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        // A last key with nothing after it ends the loop; the pairs read before it still count.
        if (!v) break;
        Value val;
        const char* name = v.name();
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            val.isBool = true;
            val.boolean = std::strcmp(name, "true") == 0;
        } else {
            val.text = v.text().as_string();
        }
        // When a key is repeated, the last value wins.
        values[k.text().as_string()] = val;
    }

    // Filled on the side and copied to out at the very end, so a failed parse leaves out as it
    // was.
    ParticleConfig c;
    Reader in(values, notes);
    auto num = [&](const char* key, float def) { return in.real(key, def); };
    // A burst needs at least one particle living for some time; without either the file emits
    // nothing, which is worth a word.
    const double max = in.number("maxParticles", 0.0);
    // The count stays a double until it is known to lie between 1 and the cap, so a huge one never
    // reaches the int cast. 0.5 counts as no particles, and 12.9 is cut to 12.
    if (max < 1.0) {
        in.noteEmitsNothing("maxParticles");
        c.maxParticles = 0;
    } else if (max > ParticleEmitter::kMaxParticles) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "asks for %.0f particles; capped at %d", max, ParticleEmitter::kMaxParticles);
        in.note(buf);
        c.maxParticles = ParticleEmitter::kMaxParticles;
    } else {
        c.maxParticles = static_cast<int>(max);
    }
    c.duration = num("duration", -1.f);
    c.lifespan = num("particleLifespan", 0.f);
    // Skipped when the count is already 0, since the note about maxParticles has then said that
    // nothing is emitted.
    if (c.lifespan <= 0.f && c.maxParticles > 0) in.noteEmitsNothing("particleLifespan");
    c.lifespanVariance = num("particleLifespanVariance", 0.f);
    c.angle = num("angle", 0.f);
    c.angleVariance = num("angleVariance", 0.f);
    c.sourcePositionVariance = Point(num("sourcePositionVariancex", 0.f), num("sourcePositionVariancey", 0.f));

    c.emitterType = in.oneOf("emitterType", 0, {0, 1}) == 1 ? ParticleEmitterType::Radius : ParticleEmitterType::Gravity;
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

    // Colour parts are 0 to 1, their variances -1 to 1.
    auto color = [&](const char* prefix, Color4F def, float lo) {
        std::string p(prefix);
        auto part = [&](const char* name, float d) { return in.clamped((p + name).c_str(), d, lo, 1.f); };
        return Color4F(part("Red", def.r), part("Green", def.g), part("Blue", def.b), part("Alpha", def.a));
    };
    c.startColor = color("startColor", Color4F(1, 1, 1, 1), 0.f);
    c.startColorVariance = color("startColorVariance", Color4F(0, 0, 0, 0), -1.f);
    c.finishColor = color("finishColor", Color4F(1, 1, 1, 0), 0.f);
    c.finishColorVariance = color("finishColorVariance", Color4F(0, 0, 0, 0), -1.f);
    c.startSize = in.clamped("startParticleSize", 0.f, 0.f, std::numeric_limits<float>::max());
    c.startSizeVariance = num("startParticleSizeVariance", 0.f);
    // -1 keeps the start size throughout; other sizes below 0 mean the same.
    c.finishSize = num("finishParticleSize", -1.f);
    if (c.finishSize < 0.f && c.finishSize != -1.f) {
        in.note("has finishParticleSize " + in.written("finishParticleSize") + ": read as -1");
        c.finishSize = -1.f;
    }
    c.finishSizeVariance = num("finishParticleSizeVariance", 0.f);
    c.rotationStart = num("rotationStart", 0.f);
    c.rotationStartVariance = num("rotationStartVariance", 0.f);
    c.rotationEnd = num("rotationEnd", 0.f);
    c.rotationEndVariance = num("rotationEndVariance", 0.f);
    auto blend = [&](const char* key, int def) {
        const double v = in.number(key, def);
        // The range and whole number tests must come before the cast, which is undefined for a
        // double that int cannot hold. 770 is 0x302 and passes; 770.5 or 5 gives the default with
        // a note.
        if (v >= 0.0 && v <= 0x8004 && v == std::floor(v) && isBlendFactor(static_cast<int>(v)))
            return static_cast<int>(v);
        in.note("has " + std::string(key) + " " + in.written(key) + ": read as " + std::to_string(def));
        return def;
    };
    c.blendSource = blend("blendFuncSource", 0x302);
    c.blendDestination = blend("blendFuncDestination", 0x303);
    auto tex = values.find("textureFileName");
    // A boolean in place of the name is ignored and leaves the name empty.
    if (tex != values.end() && !tex->second.isBool) c.textureFileName = tex->second.text;

    out = c;
    return true;
}

}  // namespace eng
