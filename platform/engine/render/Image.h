// A picture in memory: RGBA8, straight alpha (premultiplied once premultiplyAlpha() ran), top row
// first. PNG through libpng (the format is detected from the first bytes, whatever the file name
// says).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Image : public Ref {
public:
    enum class LoadResult { Ok, Missing, Empty, Corrupt, Unsupported, TooLarge };
    // Pictures wider or taller than this are refused from their header, before decoding: the
    // game's largest is 720 x 1140, and a small file could otherwise claim gigabytes of pixels.
    static constexpr uint32_t kMaxSide = 4096;

    // Serves pictures from memory before the files are asked (the test host's picture registry).
    // Returns true and fills the image when it knows the name.
    using Provider = std::function<bool(const std::string& name, Image& out)>;
    static void setProvider(Provider provider);

    Image() = default;
    // Copies and moves take the pixels, never the reference count.
    Image(const Image& o)
        : Ref(), _width(o._width), _height(o._height), _hasAlpha(o._hasAlpha), _premultiplied(o._premultiplied),
          _pixels(o._pixels) {}
    Image(Image&& o) noexcept
        : Ref(), _width(o._width), _height(o._height), _hasAlpha(o._hasAlpha), _premultiplied(o._premultiplied),
          _pixels(std::move(o._pixels)) {
        o._width = o._height = 0;
    }
    Image& operator=(const Image& o) {
        if (this != &o) {
            setPixels(o._width, o._height, o._pixels, o._hasAlpha);
            _premultiplied = o._premultiplied;
        }
        return *this;
    }
    Image& operator=(Image&& o) noexcept {
        if (this != &o) {
            _width = o._width;
            _height = o._height;
            _hasAlpha = o._hasAlpha;
            _premultiplied = o._premultiplied;
            _pixels = std::move(o._pixels);
            o._width = o._height = 0;
        }
        return *this;
    }
    static Image* create();

    // Reads the file now (no cache); false with one log line when it is missing or unreadable.
    bool load(const std::string& path);
    bool initWithImageFile(const std::string& path) { return load(path); }
    // The same without the log line; resolvedPath gets the full path that was read (or the name
    // as given when the provider served it).
    LoadResult loadQuiet(const std::string& path, std::string* resolvedPath = nullptr);
    // Decodes PNG bytes. On failure error (when given) says why.
    bool loadFromMemory(const uint8_t* bytes, size_t size, std::string* error = nullptr);
    // Asks the next loads to premultiply the colours by alpha as they decode (textures want them so).
    void setPremultiplyOnLoad(bool on) { _premultiplyOnLoad = on; }
    // Takes w x h RGBA8 straight-alpha pixels, top row first.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool hasAlpha = true);
    void setPixels(int width, int height, std::vector<uint8_t> rgba, bool hasAlpha = true);
    // Multiplies the colours by alpha in place, c = round(c * a / 255), once.
    void premultiplyAlpha();
    bool isPremultiplied() const { return _premultiplied; }
    // Premultiplies count RGBA8 pixels in place.
    static void premultiply(uint8_t* rgba, size_t count);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    const uint8_t* getData() const { return _pixels.data(); }
    const uint8_t* data() const { return _pixels.data(); }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    std::vector<uint8_t>& pixels() { return _pixels; }
    size_t getDataLen() const { return _pixels.size(); }
    // (x, y) from the top-left; out of range gives (0, 0, 0, 0).
    Color4B pixelAt(int x, int y) const;

    // PNG with or without the alpha channel. An absolute path is used as it is, a relative one is
    // taken under the writable folder; the write is atomic. False with a log line on failure.
    bool savePng(const std::string& path, bool withAlpha = true) const;
    bool saveToFile(const std::string& path, bool withAlpha = true) const { return savePng(path, withAlpha); }
    bool encodePng(std::vector<uint8_t>& out, bool withAlpha = true) const;

    static const char* describe(LoadResult r);

private:
    int _width = 0, _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    bool _premultiplyOnLoad = false;
    std::vector<uint8_t> _pixels;
};

}  // namespace eng
