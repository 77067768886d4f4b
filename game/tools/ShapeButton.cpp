#include "tools/ShapeButton.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"

using namespace eng;

ShapeButton* ShapeButton::create(const std::string& path) {
    auto* button = new ShapeButton();
    if (!button->initWithFile(path)) {
        delete button;
        return nullptr;
    }
    button->initButton(path);
    button->autorelease();
    return button;
}

ShapeButton::~ShapeButton() = default;

void ShapeButton::initButton(const std::string& path) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // A picture that does not decode leaves an empty hit image: nothing is ever hit. A missing file
    // has been logged by the sprite already.
    if (_hitImage.loadQuiet(path) != Image::LoadResult::Ok && getTexture())
        log("ShapeButton: cannot read the shape of %s; it takes no touches", path.c_str());
}

bool ShapeButton::isInBox(const Touch* touch) const {
    const Node* parent = getParent();
    return parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool ShapeButton::onTouchBegan(Touch* touch, Event*) {
    _touched = false;
    if (!isInBox(touch)) return false;
    _touchedColor = Color4B(0, 0, 0, 0);
    const Point local = convertToNodeSpace(touch->getLocation());
    const Size size = getContentSize();
    // Whole pixels, rows counted from the top. Floor, not truncation: a point just left of or below
    // the picture must not read its first column or last row.
    const float column = std::floor(local.x);
    const float row = std::floor(size.height - local.y);
    const bool inPicture = column >= 0.f && row >= 0.f && column < size.width && row < size.height &&
                           column < static_cast<float>(_hitImage.getWidth()) &&
                           row < static_cast<float>(_hitImage.getHeight());
    if (inPicture) _touchedColor = _hitImage.pixelAt(static_cast<int>(column), static_cast<int>(row));
    _touched = _touchedColor.a > kOpaqueAlpha;
    return _touched;
}

void ShapeButton::onTouchMoved(Touch*, Event*) {}

void ShapeButton::onTouchEnded(Touch* touch, Event*) {
    if (isInBox(touch) && clickCall) {
        auto call = clickCall;
        call(this);
    }
    setColor(Color3B(255, 255, 255));
}
