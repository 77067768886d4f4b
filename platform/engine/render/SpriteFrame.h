// A named piece of a texture, and the cache of such pieces.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rect is in texels from the texture's first stored row; null without a texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect) { return create(texture, rect); }
    // A file's whole picture (through the texture cache); null when it does not load.
    static SpriteFrame* create(const std::string& path);

    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    Size getOriginalSize() const { return _rect.size; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> _texture;
    Rect _rect;
};

class FrameCache {
public:
    static FrameCache* getInstance();
    static void resetForTesting();

    void add(SpriteFrame* frame, const std::string& name);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name) { add(frame, name); }
    // Null when absent.
    SpriteFrame* find(const std::string& name) const { return _frames.at(name); }
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return find(name); }
    void remove(const std::string& name) { _frames.erase(name); }
    void removeAll() { _frames.clear(); }
    std::vector<std::string> names() const { return _frames.keys(); }

private:
    RefMap<std::string, SpriteFrame> _frames;
};

}  // namespace eng
