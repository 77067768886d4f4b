// A texture to draw into: begin, visit nodes (each with its own local transform only), end; read
// back or save. A new render texture is transparent. Pixels are stored premultiplied, bottom row
// first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/GL.h"

namespace eng {

class Image;
class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    // w x h pixels (= points), RGBA8 with depth 24 / stencil 8, cleared to (0, 0, 0, 0). Never null:
    // without a GL context it keeps its size and reads back transparent.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    // Makes this texture the target until end(); begin/end pairs nest.
    void begin();
    // begin(), then fills with the colour (straight alpha, 0..1).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Fills with the colour now (outside or inside begin/end).
    void clear(float r, float g, float b, float a);
    bool isBegun() const { return _begunDepth > 0; }

    // w x h RGBA8, straight alpha (c = round(c * 255 / a), 0 where a = 0), top row first.
    Image* readImage();
    // The pixels as stored: w x h RGBA8 premultiplied, bottom row first; transparent without a
    // context. Draws what is batched first and waits for the texture's drawing to finish.
    std::vector<uint8_t> readRawPixels();
    // Goes up at every begin() and clear(), the only ways to draw into the texture: while it stays
    // the same, so do the pixels.
    uint64_t contentRevision() const { return _revision; }
    Image* newImage() { return readImage(); }

    // Shows the texture upright (flipped, since rows are stored bottom first). Drawn centred on this
    // node when it is in a tree.
    Sprite* getSprite() const { return _sprite; }
    Texture* getTexture() const;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    // Queued; written into the writable folder (PNG whatever the extension; RGB when !withAlpha)
    // right after the next frame is drawn, with the pixels as they are then, and callback runs right
    // after. A failed write logs "render texture save failed: %s" and skips the callback.
    bool saveToFile(const std::string& name, bool withAlpha = true, SaveCallback callback = nullptr);
    bool saveToFile(const std::string& name, SaveCallback callback) { return saveToFile(name, true, callback); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "RenderTexture"; }

protected:
    RenderTexture() = default;
    void writeFile(const std::string& name, bool withAlpha, const SaveCallback& callback);

    int _width = 0, _height = 0;
    GLuint _fbo = 0, _depthStencil = 0;
    unsigned _generation = 0;
    Sprite* _sprite = nullptr;
    int _begunDepth = 0;
    uint64_t _revision = 0;
};

}  // namespace eng
