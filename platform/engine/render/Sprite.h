// A textured rectangle: a picture from a file, a texture or a piece of one.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame;

class Sprite : public Node {
public:
    // Empty: zero size, draws nothing.
    static Sprite* create();
    // The texture comes from the cache by resolved path; content size = picture size. A missing or
    // unreadable file is logged once per name and gives an empty sprite (never null).
    static Sprite* create(const std::string& path);
    // The whole texture, or rect in texels counted from the texture's first stored row (the top
    // row of a file's picture, the bottom row of a render texture). A null texture gives an empty
    // sprite.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createFromTexture(Texture* texture) { return createWithTexture(texture); }
    static Sprite* createFromTexture(Texture* texture, const Rect& rect) { return createWithTexture(texture, rect); }
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the frame cache; an empty sprite (logged) when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createFromFrame(const std::string& name) { return createWithSpriteFrameName(name); }

    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithTexture(Texture* texture, const Rect& rect);

    // New texture with the rect and content size reset to it; "" or an unknown path gives a blank,
    // zero-size sprite.
    void setPicture(const std::string& path);
    // The same reset; null gives a blank sprite.
    virtual void setTexture(Texture* texture);
    void setTexture(const std::string& path) { setPicture(path); }
    Texture* getTexture() const { return _texture.get(); }
    Texture* texture() const { return _texture.get(); }
    // Changes the piece of the texture shown; content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);

    // Texture coordinates only; the box is unchanged.
    void setFlippedX(bool flipped) { _flipX = flipped; }
    void setFlippedY(bool flipped) { _flipY = flipped; }
    void setFlipX(bool flipped) { _flipX = flipped; }
    void setFlipY(bool flipped) { _flipY = flipped; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    // Luminance 0.299 r + 0.587 g + 0.114 b, then the tint.
    void setGrayscale(bool gray) { _grayscale = gray; }
    bool isGrayscale() const { return _grayscale; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "Sprite"; }

protected:
    Sprite() = default;

    RefPtr<Texture> _texture;
    Rect _rect;
    bool _flipX = false;
    bool _flipY = false;
    bool _grayscale = false;
    BlendFunc _blend;
};

}  // namespace eng
