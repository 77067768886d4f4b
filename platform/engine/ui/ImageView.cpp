/*
 * Holds one sprite and draws it as the widget's own content through drawProtectedNode().
 * loadTexture() swaps the sprite and takes over its size, and setContentSize() puts the sprite in
 * the middle.
 */
#include "engine/ui/ImageView.h"

namespace eng::ui {

ImageView* ImageView::create() { return detail::initOrDelete(new ImageView()); }

ImageView* ImageView::create(const std::string& path) { return detail::initOrDelete(new ImageView(), path); }

bool ImageView::init() { return Widget::init(); }

bool ImageView::init(const std::string& path) {
    if (!init()) return false;
    loadTexture(path);
    return true;
}

void ImageView::loadTexture(const std::string& path) {
    _path = path;
    if (path.empty()) {
        _sprite.reset();
        setContentSize(Size());
        return;
    }
    _sprite = Sprite::create(path);
    if (_sprite) _sprite->setAnchorPoint(Point(0.5f, 0.5f));
    // Runs after the new sprite is stored, so that setContentSize() centres that one.
    setContentSize(_sprite ? _sprite->getStoredContentSize() : Size());
}

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Another size moves the sprite's centre and does not scale it here.
    if (_sprite) _sprite->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform) {
    if (renderer) drawProtectedNode(_sprite.get(), renderer, transform);
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    auto* iv = dynamic_cast<ImageView*>(model);
    if (!iv) return;
    Size size = iv->getStoredContentSize();
    loadTexture(iv->_path);
    // loadTexture() has just set the picture's own size, so the model's size must be applied after
    // it.
    setContentSize(size);
}

}  // namespace eng::ui
