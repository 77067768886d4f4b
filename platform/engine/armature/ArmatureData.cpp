/*
 * Turns armature description JSON into ArmatureDef objects, keeps them in one process-wide store
 * counted by path, and samples keyed tracks into poses. Text enters through addFile, which calls
 * parse; that builds each armature with parseArmature, and helpers reject malformed values by
 * throwing BadFile, so one bad value refuses the whole file. Milder faults, such as an unknown
 * parent, easing or track bone, are logged and replaced by a fallback. Lookups then walk the store
 * from the newest file back and hand out shared ownership. The store has no locking, so calls must
 * not overlap across threads.
 */
#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/armature/EaseName.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"

namespace eng {

using nlohmann::json;

// The result points into the bones vector, so it holds only while that vector is left unchanged.
// Null when the name is unknown; parseArmature uses that to detect duplicates and tracks without a
// bone.
const BoneDef* ArmatureDef::bone(const std::string& boneName) const {
    for (const BoneDef& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const MovementDef* ArmatureDef::movement(const std::string& movementName) const {
    for (const MovementDef& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

// Needs keys sorted by frame, as parseArmature leaves them. With linear keys at frame 0 (x 0) and
// frame 10 (x 20), frame 5 gives t 0.5 and x 10. An empty list gives the default BonePose, not a
// bone's rest pose.
BonePose sampleTrack(const std::vector<BoneKey>& keys, double frame) {
    if (keys.empty()) return {};
    if (frame <= keys.front().frame) return keys.front().pose;
    if (frame >= keys.back().frame) return keys.back().pose;
    // The two returns above guarantee that a key at or before frame and a key after it both exist,
    // so next is neither begin nor end and next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const BoneKey& k) { return f < k.frame; });
    const BoneKey& b = *next;
    // Where several keys share a frame, this is the last of them, so with keys at 0, 10, 10 and 20
    // the pose jumps at frame 10 to the second key's values.
    const BoneKey& a = *(next - 1);
    double span = b.frame - a.frame;
    float t = span > 0 ? static_cast<float>((frame - a.frame) / span) : 1.f;
    float e = easeValue(b.ease, t);
    auto mix = [e](float u, float v) { return u + (v - u) * e; };
    BonePose p;
    p.x = mix(a.pose.x, b.pose.x);
    p.y = mix(a.pose.y, b.pose.y);
    // Angles mix as plain numbers, with no shortest way round: halfway from 350 to 10 is 180, not
    // 0.
    p.rot = mix(a.pose.rot, b.pose.rot);
    p.sx = mix(a.pose.sx, b.pose.sx);
    p.sy = mix(a.pose.sy, b.pose.sy);
    // An eased factor outside 0..1 would carry alpha past its range, so it is clamped here; the
    // other values may overshoot.
    p.alpha = std::clamp(mix(a.pose.alpha, b.pose.alpha), 0.f, 255.f);
    return p;
}

namespace {

// Schema errors carry their reason up to the one log line of the file.
struct BadFile {
    // Handed out by parse through its error argument, and ends up at the tail of addFile's log
    // line.
    std::string why;
};

const json& member(const json& obj, const char* key, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) throw BadFile{where + " has no \"" + key + "\""};
    return obj.at(key);
}

// contains is false for a value that is not an object, so a stray number in a list of bones is
// reported as having no name rather than failing inside the JSON library.
std::string stringOf(const json& obj, const char* key, const std::string& where, const std::string& def,
                     bool required = false) {
    if (!obj.contains(key)) {
        if (required) throw BadFile{where + " has no \"" + key + "\""};
        return def;
    }
    const json& v = obj.at(key);
    if (!v.is_string()) throw BadFile{where + ": \"" + key + "\" is not a string"};
    return v.get<std::string>();
}

// A missing key gives def, but a present one of the wrong type throws, so a typing mistake in a
// file is never silently replaced by the default.
double numberOf(const json& obj, const char* key, const std::string& where, double def) {
    if (!obj.contains(key)) return def;
    const json& v = obj.at(key);
    if (!v.is_number()) throw BadFile{where + ": \"" + key + "\" is not a number"};
    double d = v.get<double>();
    if (!std::isfinite(d)) throw BadFile{where + ": \"" + key + "\" is not finite"};
    return d;
}

bool boolOf(const json& obj, const char* key, const std::string& where, bool def) {
    if (!obj.contains(key)) return def;
    const json& v = obj.at(key);
    if (!v.is_boolean()) throw BadFile{where + ": \"" + key + "\" is not true or false"};
    return v.get<bool>();
}

std::pair<float, float> pairOf(const json& obj, const char* key, const std::string& where,
                               std::pair<float, float> def) {
    if (!obj.contains(key)) return def;
    const json& v = obj.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw BadFile{where + ": \"" + key + "\" is not a pair of numbers"};
    return {v[0].get<float>(), v[1].get<float>()};
}

// def supplies each value the object leaves out: the neutral pose for a bone, the bone's own rest
// pose for a track key. Alpha is clamped, so 300 becomes 255.
BonePose poseOf(const json& obj, const std::string& where, const BonePose& def) {
    BonePose p;
    p.x = static_cast<float>(numberOf(obj, "x", where, def.x));
    p.y = static_cast<float>(numberOf(obj, "y", where, def.y));
    p.rot = static_cast<float>(numberOf(obj, "rot", where, def.rot));
    p.sx = static_cast<float>(numberOf(obj, "sx", where, def.sx));
    p.sy = static_cast<float>(numberOf(obj, "sy", where, def.sy));
    p.alpha = std::clamp(static_cast<float>(numberOf(obj, "alpha", where, def.alpha)), 0.f, 255.f);
    return p;
}

// Parents before children; a bone whose parent is missing (or part of a loop) hangs on the armature.
void orderBones(ArmatureDef& def, const std::string& path) {
    // Bone names are already unique here, which lets parents be matched by name alone.
    std::vector<BoneDef> in = std::move(def.bones);
    std::vector<BoneDef> out;
    std::vector<bool> placed(in.size(), false);
    auto known = [&](const std::string& n) {
        for (const BoneDef& b : in)
            if (b.name == n) return true;
        return false;
    };
    // Unknown parents and bones naming themselves are cleared first, so that they count as roots
    // in the passes below.
    for (BoneDef& b : in)
        if (!b.parent.empty() && (!known(b.parent) || b.parent == b.name)) {
            log("Armature file \"%s\": bone \"%s\" of \"%s\" has no parent \"%s\"; it hangs on the armature",
                path.c_str(), b.name.c_str(), def.name.c_str(), b.parent.c_str());
            b.parent.clear();
        }
    bool progress = true;
    // Each pass places the bones whose parent is already in out. For C under B under A, listed as
    // C, B, A, the first pass places A, the second B, the third C. A pass that places nothing ends
    // the loop, which would otherwise spin forever on a cycle.
    while (out.size() < in.size() && progress) {
        progress = false;
        for (size_t i = 0; i < in.size(); ++i) {
            if (placed[i]) continue;
            bool parentPlaced = in[i].parent.empty();
            for (const BoneDef& o : out)
                if (o.name == in[i].parent) parentPlaced = true;
            if (!parentPlaced) continue;
            out.push_back(in[i]);
            placed[i] = true;
            progress = true;
        }
    }
    // What is left has no path up to a root. Clearing the parent before appending keeps the rule
    // that no bone names a parent standing after it.
    for (size_t i = 0; i < in.size(); ++i)
        if (!placed[i]) {
            log("Armature file \"%s\": bone \"%s\" of \"%s\" is its own ancestor; it hangs on the armature",
                path.c_str(), in[i].name.c_str(), def.name.c_str());
            in[i].parent.clear();
            out.push_back(in[i]);
        }
    def.bones = std::move(out);
}

std::shared_ptr<ArmatureDef> parseArmature(const json& a, double fps, const std::string& path) {
    auto def = std::make_shared<ArmatureDef>();
    def->file = path;
    def->fps = fps;
    def->name = stringOf(a, "name", "an armature", "", true);
    const std::string where = "armature \"" + def->name + "\"";
    auto size = pairOf(a, "size", where, {0.f, 0.f});
    def->size = Size(std::max(0.f, size.first), std::max(0.f, size.second));
    auto anchor = pairOf(a, "anchor", where, {0.5f, 0.5f});
    def->anchor = Point(anchor.first, anchor.second);

    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the function. A missing list counts as empty.
    const json& bones = a.contains("bones") ? a.at("bones") : json::array();
    if (!bones.is_array()) throw BadFile{where + ": \"bones\" is not a list"};
    for (const json& b : bones) {
        BoneDef bone;
        bone.name = stringOf(b, "name", where + ": a bone", "", true);
        const std::string bw = where + ", bone \"" + bone.name + "\"";
        // Tracks and parents refer to bones by name, so a duplicate would be ambiguous and refuses
        // the file.
        if (def->bone(bone.name)) throw BadFile{bw + " appears twice"};
        bone.parent = stringOf(b, "parent", bw, "");
        bone.display = stringOf(b, "display", bw, "");
        // A refused name costs only the picture: the bone stays, with its pose and children.
        if (!bone.display.empty() && !FileUtils::isSafeRelativeName(bone.display)) {
            log("Armature file \"%s\": display \"%s\" of bone \"%s\" is refused (names must be relative, "
                "without \"..\")",
                path.c_str(), bone.display.c_str(), bone.name.c_str());
            bone.display.clear();
        }
        // The fraction is cut off, so 1.9 becomes 1.
        bone.z = static_cast<int>(numberOf(b, "z", bw, 0));
        bone.pose = poseOf(b, bw, BonePose{});
        def->bones.push_back(std::move(bone));
    }
    orderBones(*def, path);

    const json& movements = a.contains("movements") ? a.at("movements") : json::array();
    if (!movements.is_array()) throw BadFile{where + ": \"movements\" is not a list"};
    for (const json& m : movements) {
        MovementDef mv;
        mv.name = stringOf(m, "name", where + ": a movement", "", true);
        const std::string mw = where + ", movement \"" + mv.name + "\"";
        if (def->movement(mv.name)) throw BadFile{mw + " appears twice"};
        // Lengths below one frame are raised to 1, so a movement never has a zero or negative
        // length.
        mv.frames = std::max(1.0, numberOf(m, "frames", mw, 1));
        mv.loop = boolOf(m, "loop", mw, false);
        mv.blend = std::max(0.0, numberOf(m, "blend", mw, 0));
        if (m.contains("tracks")) {
            const json& tracks = m.at("tracks");
            if (!tracks.is_object()) throw BadFile{mw + ": \"tracks\" is not an object"};
            for (auto it = tracks.begin(); it != tracks.end(); ++it) {
                const BoneDef* bone = def->bone(it.key());
                const std::string tw = mw + ", track \"" + it.key() + "\"";
                // Checked before the bone lookup result, so a malformed track refuses the file
                // even when it names no bone.
                if (!it.value().is_array()) throw BadFile{tw + " is not a list"};
                if (!bone) {
                    log("Armature file \"%s\": %s names no bone; it is ignored", path.c_str(), tw.c_str());
                    continue;
                }
                std::vector<BoneKey> keys;
                for (const json& k : it.value()) {
                    BoneKey key;
                    key.frame = numberOf(k, "f", tw, 0);
                    key.pose = poseOf(k, tw, bone->pose);
                    std::string ease = stringOf(k, "ease", tw, "");
                    // On an unknown name key.ease keeps the Linear it was constructed with.
                    if (auto kind = detail::easeFromName(ease)) {
                        key.ease = *kind;
                    } else {
                        log("Armature file \"%s\": unknown easing \"%s\" in %s; linear is used", path.c_str(),
                            ease.c_str(), tw.c_str());
                    }
                    keys.push_back(key);
                }
                // Stable, so keys on the same frame keep their file order, on which sampleTrack's
                // choice between them depends.
                std::stable_sort(keys.begin(), keys.end(),
                                 [](const BoneKey& x, const BoneKey& y) { return x.frame < y.frame; });
                // A track without keys is not stored; sampling it would give the default pose
                // instead of the bone's own.
                if (!keys.empty()) mv.tracks[it.key()] = std::move(keys);
            }
        }
        def->movements.push_back(std::move(mv));
    }
    return def;
}

struct FileEntry {
    std::string path;
    // Outstanding registrations; at least 1 while the entry is in the store.
    int count = 0;
    std::vector<std::shared_ptr<ArmatureDef>> armatures;
};

struct Store {
    std::vector<FileEntry> files;  // registration order
};

// Allocated once and never freed, so it stays usable while other static objects are destroyed at
// exit. The registry is asked on each call, so the reset hook is added again if it is no longer
// there.
Store& store() {
    static Store* s = nullptr;
    if (!s) s = new Store();
    if (!ResetRegistry::has("eng::ArmatureData")) ResetRegistry::add("eng::ArmatureData", [] { store().files.clear(); });
    return *s;
}

// Compares the path text exactly, so two spellings of one file are two entries. The pointer holds
// only until the files vector changes.
FileEntry* entryFor(const std::string& path) {
    for (FileEntry& e : store().files)
        if (e.path == path) return &e;
    return nullptr;
}

}  // namespace

// Both kinds of exception end here and become false with a reason. out is cleared first and again
// on failure, so a caller never sees the armatures read before the bad one.
bool ArmatureData::parse(const std::string& text, const std::string& path,
                         std::vector<std::shared_ptr<ArmatureDef>>& out, std::string* error) {
    out.clear();
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) throw BadFile{"the file is not a JSON object"};
        double fps = numberOf(doc, "fps", "the file", 60);
        if (fps <= 0) throw BadFile{"\"fps\" must be above 0"};
        const json& list = member(doc, "armatures", "the file");
        if (!list.is_array()) throw BadFile{"\"armatures\" is not a list"};
        for (const json& a : list) out.push_back(parseArmature(a, fps, path));
        if (out.empty()) throw BadFile{"the file defines no armature"};
        return true;
    } catch (const BadFile& e) {
        if (error) *error = e.why;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
    }
    out.clear();
    return false;
}

bool ArmatureData::addFile(const std::string& path) {
    // A known path is not read again, so changes on disk show only after its last registration is
    // removed.
    if (FileEntry* e = entryFor(path)) {
        ++e->count;
        return true;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("Armature file \"%s\" is missing", path.c_str());
        return false;
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(full);
    FileEntry entry;
    // Stored under the name the caller gave, not the resolved one, since removeFile is given that
    // same name.
    entry.path = path;
    entry.count = 1;
    std::string why;
    if (!parse(text, path, entry.armatures, &why)) {
        log("Armature file \"%s\" is not a valid armature description: %s", path.c_str(), why.c_str());
        return false;
    }
    // Reached only after a successful parse, so a failed file leaves no entry and a later call
    // tries it again.
    store().files.push_back(std::move(entry));
    return true;
}

void ArmatureData::removeFile(const std::string& path) {
    auto& files = store().files;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->path == path) {
            // After two addFile calls the first removal leaves a count of 1 and the second erases
            // the entry. Erasing invalidates the iterator, hence the immediate return.
            if (--it->count <= 0) files.erase(it);
            return;
        }
}

int ArmatureData::registrationCount(const std::string& path) {
    const FileEntry* e = entryFor(path);
    return e ? e->count : 0;
}

// Files are walked newest first, but armatures within a file in file order, so the first of two
// equal names in one file wins. The shared pointer keeps the definition alive after its file is
// removed.
std::shared_ptr<const ArmatureDef> ArmatureData::find(const std::string& name) {
    const auto& files = store().files;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        for (const auto& a : it->armatures)
            if (a->name == name) return a;
    return nullptr;
}

// Oldest file first, with a name defined by several files listed once, at its first place.
std::vector<std::string> ArmatureData::armatureNames() {
    std::vector<std::string> names;
    for (const FileEntry& e : store().files)
        for (const auto& a : e.armatures)
            if (std::find(names.begin(), names.end(), a->name) == names.end()) names.push_back(a->name);
    return names;
}

// Drops every entry whatever its count; definitions still held elsewhere live on.
void ArmatureData::resetForTesting() { store().files.clear(); }

}  // namespace eng
