// A GL texture with its pixel size and the path or key it came from. Pictures are kept in memory
// until first drawn and uploaded then with premultiplied alpha, so textures work without a GL
// context too (sizes and paths are known at once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/GL.h"

namespace eng {

class Image;

class Texture : public Ref {
public:
    ~Texture() override;

    // From a picture (top row first): the first stored row is the picture's top. The picture's
    // pixels are premultiplied unless they are already; the second form takes them over.
    static Texture* createWithImage(const Image& image, const std::string& pathOrKey = "");
    static Texture* createWithImage(Image&& image, const std::string& pathOrKey = "");
    // A GL texture of w x h texels whose first stored row is the bottom (render targets). Needs a
    // current context; null otherwise.
    static Texture* createRenderTarget(int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::string& getPath() const { return _path; }
    const std::string& path() const { return _path; }
    void setPath(const std::string& p) { _path = p; }
    bool isRenderTarget() const { return _renderTarget; }

    // Linear filtering by default.
    void setSmooth(bool smooth) { _smooth = smooth; }
    bool isSmooth() const { return _smooth; }
    void setAntiAliasTexParameters() { setSmooth(true); }
    void setAliasTexParameters() { setSmooth(false); }
    // Forces nearest filtering on every texture (exact pixel counts in tests).
    static void setForceNearest(bool on);
    static bool isForceNearest();

    // The GL name, uploading the picture first when needed and applying the filter. 0 without a
    // context.
    GLuint prepareForDraw();
    GLuint getName() const { return _name; }
    bool isUploaded() const { return _name != 0 && _generation != 0; }

private:
    Texture() = default;
    bool upload();

    int _width = 0, _height = 0;
    std::string _path;
    bool _smooth = true;
    bool _renderTarget = false;
    GLuint _name = 0;
    unsigned _generation = 0;
    int _appliedFilter = -1;
    std::vector<uint8_t> _pending;  // premultiplied RGBA awaiting upload
};

}  // namespace eng
