/*
 * Finds or loads textures by key, so that two names resolving to the same full path share one
 * texture. A lookup tries the key as given, then the path FileUtils resolves it to; load() goes on
 * to decode the file and stores the result under the resolved path. The one instance is made on
 * first use and registers its own reset.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace eng {
namespace {
TextureCache* s_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_instance) {
        s_instance = new TextureCache();
        // After a reset the pointer is null, so the next getInstance() builds a new cache and
        // registers under the same name again.
        ResetRegistry::add("TextureCache", [] { TextureCache::resetForTesting(); });
    }
    return s_instance;
}

void TextureCache::resetForTesting() {
    TextureCache* old = s_instance;
    // Cleared before the delete, so that nothing run by the destructor can fetch the dying cache
    // through getInstance().
    s_instance = nullptr;
    delete old;
}

Texture* TextureCache::load(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture* t = _textures.at(path)) return t;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty())
        if (Texture* t = _textures.at(full)) return t;

    Image image;
    image.setPremultiplyOnLoad(true);
    std::string resolved;
    Image::LoadResult r = image.loadQuiet(path, &resolved);
    if (r != Image::LoadResult::Ok) {
        // insert().second is true only when the name was not in the set yet, which limits the log
        // line and not the attempt to load.
        if (_loggedFailures.insert(path).second) {
            if (r == Image::LoadResult::Missing)
                log("missing picture: %s", path.c_str());
            else
                log("unreadable picture: %s (%s)", path.c_str(), Image::describe(r));
        }
        return nullptr;
    }
    std::string key = resolved.empty() ? path : resolved;
    Texture* t = Texture::createWithImage(std::move(image), key);
    if (!t) return nullptr;
    _textures.insert(key, t);
    return t;
}

Texture* TextureCache::add(const Image* image, const std::string& key) {
    if (Texture* t = find(key)) return t;
    if (!image || image->isEmpty()) {
        log("TextureCache: empty image for key %s", key.c_str());
        return nullptr;
    }
    Texture* t = Texture::createWithImage(*image, key);
    if (!t) return nullptr;
    // Without a key the texture is handed back uncached: find("") gives null, so a second call
    // makes another texture.
    if (!key.empty()) _textures.insert(key, t);
    return t;
}

Texture* TextureCache::find(const std::string& key) const {
    if (key.empty()) return nullptr;
    if (Texture* t = _textures.at(key)) return t;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return full.empty() ? nullptr : _textures.at(full);
}

void TextureCache::remove(const std::string& key) {
    if (_textures.erase(key)) return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    if (!full.empty()) _textures.erase(full);
}

void TextureCache::remove(Texture* texture) {
    if (!texture) return;
    // The loop has no early exit, so a texture stored under several keys loses all of them.
    for (const auto& k : _textures.keys())
        if (_textures.at(k) == texture) _textures.erase(k);
}

void TextureCache::removeUnused() {
    for (const auto& k : _textures.keys()) {
        Texture* t = _textures.at(k);
        // A count of 1 is the cache's own reference; one further holder makes it 2 and the entry
        // stays.
        if (t && t->getReferenceCount() == 1) _textures.erase(k);
    }
}

void TextureCache::removeAll() { _textures.clear(); }

}  // namespace eng
