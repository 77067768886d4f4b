// A widget showing one picture; its size is the picture's. Not touchable by default (callers may
// switch touch on, or bind plain listeners to it).
#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    bool init() override;
    bool init(const std::string& path);
    const char* typeName() const override { return "ImageView"; }

    // "" clears the picture (size 0); a missing file is logged by the picture loader and gives size 0.
    void loadTexture(const std::string& path);
    void setPicture(const std::string& path) { loadTexture(path); }
    const std::string& getPicture() const { return _path; }
    Sprite* getRenderer() const { return _sprite.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    RefPtr<Sprite> _sprite;
    std::string _path;
};

}  // namespace eng::ui
