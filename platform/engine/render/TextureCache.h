// Textures by key: the resolved full path of a file, or a key given with an image.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops the cache and the record of names already logged.
    static void resetForTesting();

    // Keyed by the resolved full path, loaded once. Null when the file is missing or unreadable;
    // that is logged once per name ("missing picture: %s" or "unreadable picture: %s"). A failed
    // name is tried again next time (the file may be written later).
    Texture* load(const std::string& path);
    Texture* addImage(const std::string& path) { return load(path); }
    // An existing key returns the existing texture and ignores the new image.
    Texture* add(const Image* image, const std::string& key);
    Texture* addImage(const Image* image, const std::string& key) { return add(image, key); }
    // The key as given, then as a resolved path. Null when absent.
    Texture* find(const std::string& key) const;
    Texture* getTextureForKey(const std::string& key) const { return find(key); }
    void remove(const std::string& key);
    void removeTextureForKey(const std::string& key) { remove(key); }
    void remove(Texture* texture);
    void removeTexture(Texture* texture) { remove(texture); }
    // Drops the textures that nothing but the cache holds.
    void removeUnused();
    void removeUnusedTextures() { removeUnused(); }
    // Drops every cache reference; textures still held elsewhere stay valid.
    void removeAll();
    void removeAllTextures() { removeAll(); }
    std::vector<std::string> keys() const { return _textures.keys(); }
    size_t size() const { return _textures.size(); }

private:
    RefMap<std::string, Texture> _textures;
    std::set<std::string> _loggedFailures;
};

}  // namespace eng
