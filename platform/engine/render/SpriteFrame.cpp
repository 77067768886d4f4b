/*
 * Pairs a texture with a rect as a reference-counted frame, and keeps named frames in a cache
 * built on first use. Creating that cache also registers its reset, and the next getInstance()
 * after a reset starts an empty one.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/ResetRegistry.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = rect;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& path) {
    Texture* t = TextureCache::getInstance()->load(path);
    if (!t) return nullptr;
    return create(t, Rect(Point(), t->getContentSize()));
}

namespace {
FrameCache* s_frames = nullptr;
}

FrameCache* FrameCache::getInstance() {
    if (!s_frames) {
        s_frames = new FrameCache();
        ResetRegistry::add("FrameCache", [] { FrameCache::resetForTesting(); });
    }
    return s_frames;
}

void FrameCache::resetForTesting() {
    FrameCache* old = s_frames;
    // Cleared before the delete, so the global never points at a cache being destroyed.
    s_frames = nullptr;
    delete old;
}

void FrameCache::add(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) _frames.insert(name, frame);
}

}  // namespace eng
