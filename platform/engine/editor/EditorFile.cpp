/*
 * Turns the JSON text of a UI scene into a node tree and a Timeline. load() finds the file and
 * passes its text to loadFromString(), where a Reader builds the nodes recursively and then the
 * timeline; that order matters because tracks look up their nodes by name in the finished tree.
 * Structural errors are thrown as BadFile and end the load with one log line and an empty result.
 * Milder ones, such as an unknown node type, property or easing, are logged and loading goes on
 * with a substitute or without the track.
 */
#include "engine/editor/EditorFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/armature/EaseName.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace eng {

using nlohmann::json;

namespace {

// The root has depth 0, so a node at depth 64 is still accepted and one at 65 is refused. This
// bounds the recursion of node() and of findByName() on the tree it builds.
constexpr int kMaxDepth = 64;

// A malformed file: the reason goes into the one log line of the load.
struct BadFile {
    std::string why;
};

class Reader {
public:
    explicit Reader(std::string fileName) : _file(std::move(fileName)) {}

    // Creates the node through make(), applies the properties common to all types, then recurses
    // into the children. A setter runs only when its key is present, so an absent key leaves
    // whatever make() set up.
    Node* node(const json& j, int depth) {
        if (depth > kMaxDepth) throw BadFile{"nodes are nested too deep"};
        if (!j.is_object()) throw BadFile{"a node is not an object"};
        std::string type = str(j, "type", "Node");
        std::string name = str(j, "name", "");
        const std::string where = "node \"" + name + "\"";
        Node* n = make(type, j, where);
        n->setName(name);
        if (j.contains("tag")) n->setTag(static_cast<int>(num(j, "tag", where)));
        if (j.contains("anchor")) n->setAnchorPoint(pointOf(j.at("anchor"), where + ": \"anchor\""));
        if (j.contains("size")) {
            Point s = pointOf(j.at("size"), where + ": \"size\"");
            // Negative sides become 0: [-5, 20] gives 0 x 20.
            n->setContentSize(Size(std::max(0.f, s.x), std::max(0.f, s.y)));
        }
        if (j.contains("pos")) n->setPosition(pointOf(j.at("pos"), where + ": \"pos\""));
        if (j.contains("scale")) {
            Point s = scaleOf(j.at("scale"), where + ": \"scale\"");
            n->setScale(s.x, s.y);
        }
        if (j.contains("rotation")) n->setRotation(static_cast<float>(num(j, "rotation", where)));
        // Clamped before the narrowing to a byte, which would otherwise wrap: 300 gives 255, and
        // 127.5 rounds to 128.
        if (j.contains("opacity"))
            n->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(num(j, "opacity", where), 0.0, 255.0))));
        if (j.contains("visible")) n->setVisible(flag(j, "visible", where));
        if (flag(j, "swallowTouches", where, false)) swallowTouches(n);
        if (j.contains("children")) {
            const json& kids = j.at("children");
            if (!kids.is_array()) throw BadFile{where + ": \"children\" is not a list"};
            for (const json& k : kids) {
                // The child's "z" is read here, not in the recursive call, because addChild()
                // takes it as an argument. A child that is no object gets 0 for now and is
                // rejected by node() right after.
                int z = k.is_object() && k.contains("z") ? static_cast<int>(num(k, "z", where + ": a child")) : 0;
                n->addChild(node(k, depth + 1), z);
            }
        }
        return n;
    }

    // Reads the ranges and tracks. A null j is not an error: it yields a timeline without ranges
    // at 60 fps. The tree under root must be complete by now, as each track is bound to its node
    // here.
    RefPtr<Timeline> timeline(const json& j, Node* root) {
        double fps = 60.0;
        std::vector<Timeline::Animation> animations;
        std::vector<Timeline::Track> tracks;
        if (!j.is_null()) {
            if (!j.is_object()) throw BadFile{"\"timeline\" is not an object"};
            fps = j.contains("fps") ? num(j, "fps", "the timeline") : 60.0;
            // Timeline::create() would quietly replace such a rate with 60; here it fails the load
            // instead.
            if (!(fps > 0)) throw BadFile{"the timeline's \"fps\" must be above 0"};
            for (const json& a : list(j, "animations", "the timeline")) {
                Timeline::Animation anim;
                anim.name = str(a, "name", "");
                const std::string where = "animation \"" + anim.name + "\"";
                if (anim.name.empty()) throw BadFile{"an animation has no name"};
                anim.start = static_cast<int>(num(a, "start", where));
                anim.end = static_cast<int>(num(a, "end", where));
                // Both ends belong to the range, so start equal to end is a valid range of one
                // frame, and 0 to 15 has 16.
                if (anim.start < 0 || anim.end < anim.start) throw BadFile{where + " has no frames"};
                // play() finds ranges by name alone, so a name has to be unique.
                for (const auto& other : animations)
                    if (other.name == anim.name) throw BadFile{where + " appears twice"};
                animations.push_back(anim);
            }
            for (const json& t : list(j, "tracks", "the timeline")) {
                std::string nodeName = str(t, "node", "");
                std::string prop = str(t, "prop", "");
                const std::string where = "track \"" + nodeName + "\"/\"" + prop + "\"";
                Timeline::Track track;
                if (prop == "pos") {
                    track.property = Timeline::Property::Position;
                } else if (prop == "scale") {
                    track.property = Timeline::Property::Scale;
                } else if (prop == "rotation") {
                    track.property = Timeline::Property::Rotation;
                } else if (prop == "opacity") {
                    track.property = Timeline::Property::Opacity;
                } else if (prop == "visible") {
                    track.property = Timeline::Property::Visible;
                } else {
                    log("EditorFile: \"%s\": %s animates an unknown property; it is ignored", _file.c_str(),
                        where.c_str());
                    continue;
                }
                // The keys are read before the node is looked up, so a malformed key fails the
                // load even in a track that would be dropped for naming no node.
                for (const json& k : list(t, "keys", where)) track.keys.push_back(key(k, track.property, where));
                // Playback searches the keys by bisection and needs them in ascending order. The
                // sort is stable so that keys sharing a frame keep their file order: between the
                // outer keys, the first of such a pair ends the stretch before it and the last
                // begins the stretch after, which makes a jump.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const Timeline::Key& a, const Timeline::Key& b) { return a.frame < b.frame; });
                track.node = EditorFile::findByName(root, nodeName);
                if (!track.node) {
                    log("EditorFile: \"%s\": %s names no node; it is ignored", _file.c_str(), where.c_str());
                    continue;
                }
                if (!track.keys.empty()) tracks.push_back(std::move(track));
            }
        }
        return Timeline::create(root, fps, std::move(animations), std::move(tracks));
    }

private:
    // Creates the node and handles the keys only its type knows. The common properties follow in
    // node(), so a "size" in the file is applied after the picture or text has been set.
    Node* make(const std::string& type, const json& j, const std::string& where) {
        if (type == "Node") return Node::create();
        if (type == "Sprite") {
            std::string pic = picture(j, "picture", where);
            return pic.empty() ? Sprite::create() : Sprite::create(pic);
        }
        if (type == "ImageView") return ui::ImageView::create(picture(j, "picture", where));
        if (type == "Button") {
            std::string normal = picture(j, "normal", where);
            // The normal picture stands in only when the key is absent; a name that is present but
            // refused stays empty.
            std::string pressed = j.contains("pressed") ? picture(j, "pressed", where) : normal;
            std::string disabled = j.contains("disabled") ? picture(j, "disabled", where) : normal;
            ui::Button* b = ui::Button::create(normal, pressed, disabled);
            if (j.contains("title")) b->setTitleText(str(j, "title", ""));
            return b;
        }
        if (type == "Layout") {
            ui::Layout* l = ui::Layout::create();
            if (j.contains("background")) l->setBackgroundColor(colorOf(j.at("background"), where + ": \"background\""));
            if (flag(j, "clip", where, false)) l->setClippingEnabled(true);
            return l;
        }
        if (type == "Label") {
            std::string font = j.contains("font") ? picture(j, "font", where) : "";
            // Reached both when no font is given and when its name was refused, so a label is
            // created with a font name either way.
            if (font.empty()) font = Label::kFallbackFontFile;
            float size = j.contains("fontSize") ? static_cast<float>(num(j, "fontSize", where)) : 24.f;
            Label* l = Label::createWithTTF(str(j, "text", ""), font, size);
            if (j.contains("color")) l->setTextColor(colorOf(j.at("color"), where + ": \"color\""));
            return l;
        }
        if (type == "ColorLayer") {
            // Without a colour the layer is fully transparent, unlike a default Color4B, which is
            // opaque white.
            Color4B c = j.contains("color") ? colorOf(j.at("color"), where + ": \"color\"") : Color4B(0, 0, 0, 0);
            return LayerColor::create(c);
        }
        log("EditorFile: \"%s\": %s has the unknown type \"%s\"; a plain node stands in", _file.c_str(),
            where.c_str(), type.c_str());
        return Node::create();
    }

    // A picture (or font) name from the file: "" when absent or refused.
    std::string picture(const json& j, const char* key, const std::string& where) {
        std::string name = str(j, key, "");
        if (name.empty()) return name;
        if (!FileUtils::isSafeRelativeName(name)) {
            log("EditorFile: \"%s\": %s: the name \"%s\" is refused (names must be relative, without \"..\")",
                _file.c_str(), where.c_str(), name.c_str());
            return "";
        }
        return name;
    }

    void swallowTouches(Node* n) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [n](Touch*, Event*) {
            // The flag of each ancestor is tested because a hidden parent hides n as well while
            // n's own flag stays true. The touch position is not looked at, which is what makes
            // the node claim touches anywhere.
            for (const Node* p = n; p; p = p->getParent())
                if (!p->isVisible()) return false;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }

    // Packs a value of any property into the two floats of a Key: position and scale use a and b,
    // the others only a, leaving b at 0. The property decides which JSON shapes are accepted.
    Timeline::Key key(const json& k, Timeline::Property p, const std::string& where) {
        Timeline::Key key;
        if (!k.is_object()) throw BadFile{where + ": a key is not an object"};
        key.frame = static_cast<int>(num(k, "f", where));
        if (!k.contains("v")) throw BadFile{where + ": a key has no \"v\""};
        const json& v = k.at("v");
        switch (p) {
            case Timeline::Property::Position: {
                Point pt = pointOf(v, where);
                key.a = pt.x, key.b = pt.y;
                break;
            }
            case Timeline::Property::Scale: {
                Point s = scaleOf(v, where);
                key.a = s.x, key.b = s.y;
                break;
            }
            case Timeline::Property::Visible:
                if (v.is_boolean()) {
                    key.a = v.get<bool>() ? 1.f : 0.f;
                    break;
                }
                // Visibility may also be given as a number, read like any other single value;
                // applyFrame() treats everything but 0 as visible.
                [[fallthrough]];
            default:
                if (!v.is_number()) throw BadFile{where + ": a value is not a number"};
                key.a = v.get<float>();
        }
        std::string ease = str(k, "ease", "");
        // On an unknown name key.ease keeps its Linear default.
        if (auto kind = detail::easeFromName(ease)) {
            key.ease = *kind;
        } else {
            log("EditorFile: \"%s\": %s: unknown easing \"%s\"; linear is used", _file.c_str(), where.c_str(),
                ease.c_str());
        }
        return key;
    }

    static const json& list(const json& j, const char* key, const std::string& where) {
        // The function returns a reference, so the result for a missing key must outlive the call;
        // one shared empty array serves all callers.
        static const json empty = json::array();
        if (!j.is_object()) throw BadFile{where + " is not an object"};
        if (!j.contains(key)) return empty;
        const json& v = j.at(key);
        if (!v.is_array()) throw BadFile{where + ": \"" + key + "\" is not a list"};
        return v;
    }

    // Absence gives def, but a value of the wrong type throws, so a mistyped entry is not mistaken
    // for a missing one.
    static std::string str(const json& j, const char* key, const std::string& def) {
        if (!j.is_object() || !j.contains(key)) return def;
        const json& v = j.at(key);
        if (!v.is_string()) throw BadFile{std::string("\"") + key + "\" is not a string"};
        return v.get<std::string>();
    }

    // The key is required here. Callers for which it is optional test contains() first.
    static double num(const json& j, const char* key, const std::string& where) {
        if (!j.is_object() || !j.contains(key)) throw BadFile{where + " has no \"" + key + "\""};
        const json& v = j.at(key);
        if (!v.is_number()) throw BadFile{where + ": \"" + key + "\" is not a number"};
        double d = v.get<double>();
        if (!std::isfinite(d)) throw BadFile{where + ": \"" + key + "\" is not finite"};
        return d;
    }

    // Only JSON booleans pass; 0 and 1 are refused.
    static bool flag(const json& j, const char* key, const std::string& where, bool def = false) {
        if (!j.contains(key)) return def;
        const json& v = j.at(key);
        if (!v.is_boolean()) throw BadFile{where + ": \"" + key + "\" is not true or false"};
        return v.get<bool>();
    }

    static Point pointOf(const json& v, const std::string& where) {
        // The length is checked before the elements are read, so a shorter list throws instead of
        // being indexed past its end.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw BadFile{where + " is not a pair of numbers"};
        return Point(v[0].get<float>(), v[1].get<float>());
    }

    static Point scaleOf(const json& v, const std::string& where) {
        // One number scales both axes: 0.5 means (0.5, 0.5).
        if (v.is_number()) return Point(v.get<float>(), v.get<float>());
        return pointOf(v, where);
    }

    static Color4B colorOf(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) throw BadFile{where + " is not a colour"};
        // Alpha starts at 255, so a list of three is opaque: [255, 0, 0] gives (255, 0, 0, 255).
        // Components are clamped and rounded, so 300 becomes 255 and 127.6 becomes 128. The length
        // check above keeps the index within these four.
        uint8_t c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) throw BadFile{where + " is not a colour"};
            c[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i].get<double>(), 0.0, 255.0)));
        }
        return Color4B(c[0], c[1], c[2], c[3]);
    }

    std::string _file;
};

}  // namespace

EditorScene EditorFile::loadFromString(const std::string& text, const std::string& name) {
    EditorScene out;
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) throw BadFile{"the file is not a JSON object"};
        if (!doc.contains("root")) throw BadFile{"the file has no \"root\""};
        Reader reader(name);
        // The RefPtr keeps the tree alive while the timeline is read. If that throws, the
        // reference is released and out is still empty, so callers never get a root without its
        // timeline.
        RefPtr<Node> root = reader.node(doc.at("root"), 0);
        // A default json is null, which timeline() takes as no timeline; an explicit null in the
        // file has the same effect.
        RefPtr<Timeline> timeline = reader.timeline(doc.contains("timeline") ? doc.at("timeline") : json(), root.get());
        out.root = root;
        out.timeline = timeline;
    } catch (const BadFile& e) {
        log("EditorFile: \"%s\" is not a valid UI file: %s", name.c_str(), e.why.c_str());
    } catch (const json::exception& e) {
        // Syntax errors thrown by json::parse() end up here.
        log("EditorFile: \"%s\" is not a valid UI file: %s", name.c_str(), e.what());
    }
    return out;
}

EditorScene EditorFile::load(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(name);
    if (full.empty()) {
        log("EditorFile: cannot find \"%s\"", name.c_str());
        return {};
    }
    // The text comes from the resolved path, while log lines keep the name the caller used.
    return loadFromString(files->getStringFromFile(full), name);
}

Node* EditorFile::findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    // Each child's subtree is searched completely before the next sibling, so among equal names a
    // node deep under the first child wins over a later direct child.
    for (Node* child : root->getChildren())
        if (Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

}  // namespace eng
