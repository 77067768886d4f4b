// Armature descriptions (".ExportJson" files, JSON) and the process-wide store that holds them.
//
// File layout (all lengths in points, angles in degrees clockwise, y up):
//   {"fps": 60, "armatures": [{
//      "name": "loading_shake", "size": [w, h], "anchor": [ax, ay],
//      "bones": [{"name": "body", "parent": "", "display": "dir/picture.png",
//                 "x": 0, "y": 0, "z": 0, "rot": 0, "sx": 1, "sy": 1, "alpha": 255}],
//      "movements": [{"name": "walk", "frames": 40, "loop": true, "blend": 0,
//                     "tracks": {"body": [{"f": 0, "x": 0, "y": 0, "rot": 0, "sx": 1, "sy": 1,
//                                          "alpha": 255, "ease": "sineOut"}]}}]}]}
// A bone's x, y are relative to its parent bone, or to the armature's anchor point for a bone
// without parent. Track keys set the bone's pose outright; a value a key leaves out is the bone's
// own. "ease" on a key shapes the stretch that arrives at it. A movement lasts "frames" / fps
// seconds; "blend" (frames, default 0) is the default cross-over time from the previous pose.
//
// Display pictures must be relative names without "..": any other name is refused with a log line
// and the bone shows nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Ease.h"
#include "engine/base/Types.h"

namespace eng {

struct BonePose {
    float x = 0.f, y = 0.f, rot = 0.f, sx = 1.f, sy = 1.f, alpha = 255.f;
};

struct BoneKey {
    double frame = 0.0;
    BonePose pose;
    EaseKind ease = EaseKind::Linear;
};

struct BoneDef {
    std::string name;
    std::string parent;   // "" for a bone hung on the armature
    std::string display;  // "" when the bone shows nothing
    int z = 0;
    BonePose pose;        // the rest pose
};

struct MovementDef {
    std::string name;
    double frames = 1.0;  // length in frames (at least 1)
    bool loop = false;
    double blend = 0.0;   // default cross-over from the previous pose, frames
    std::map<std::string, std::vector<BoneKey>> tracks;  // by bone name, keys sorted by frame
};

struct ArmatureDef {
    std::string name;
    std::string file;     // the path it was registered from
    double fps = 60.0;
    Size size;
    Point anchor{0.5f, 0.5f};
    std::vector<BoneDef> bones;  // parents before their children
    std::vector<MovementDef> movements;

    const BoneDef* bone(const std::string& boneName) const;
    const MovementDef* movement(const std::string& movementName) const;
};

// The pose of a track at a frame position: the first key's before it, the last key's after it.
BonePose sampleTrack(const std::vector<BoneKey>& keys, double frame);

// The armature data store. Registrations are counted per path: the first addFile reads the file,
// later ones only count; the armatures go when the last registration is removed. Armatures are
// found by name in the newest registered file that defines them.
class ArmatureData {
public:
    // False (one log line) when the file is missing or not a valid description; nothing is counted.
    static bool addFile(const std::string& path);
    // Removes one registration; unknown paths are ignored.
    static void removeFile(const std::string& path);
    static int registrationCount(const std::string& path);
    // Null when no registered file defines the name. Armatures keep what they were made from, so a
    // file removed meanwhile does not disturb them.
    static std::shared_ptr<const ArmatureDef> find(const std::string& name);
    static std::vector<std::string> armatureNames();
    static void resetForTesting();

    // Parses a description; false with the reason in *error. Used by addFile.
    static bool parse(const std::string& text, const std::string& path,
                      std::vector<std::shared_ptr<ArmatureDef>>& out, std::string* error);

    // The engine's older spellings.
    static bool addArmatureFileInfo(const std::string& path) { return addFile(path); }
    static void removeArmatureFileInfo(const std::string& path) { removeFile(path); }
};

}  // namespace eng
