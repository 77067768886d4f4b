/*
 * Builds a touchable picture button and records which more-games pages were asked for. init sizes
 * the node from its picture, and the touch listener tests that same box when a touch begins and
 * when it ends. The button does not call the manager itself: a click only runs the callback set
 * from outside.
 */
#include "framework/QorMoreGameButton.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/render/Sprite.h"

using eng::Point;
using eng::Size;

// ---------------------------------------------------------------- manager

void QorMoreGameManager::show(int type, QorMoreGameDelegate* listener) {
    delegate = listener;
    _shown.push_back(type);
    eng::log("More games: show");
}

// ---------------------------------------------------------------- button

QorMoreGameButton* QorMoreGameButton::create(bool small) { return eng::createAndInit<QorMoreGameButton>(small); }

bool QorMoreGameButton::init(bool small) {
    if (!eng::Node::init()) return false;
    _small = small;
    _picture = eng::Sprite::create(small ? kSmallPicture : kLargePicture);
    Size size = _picture->getContentSize();
    if (size.empty()) size = small ? Size(100.f, 100.f) : Size(160.f, 160.f);
    _buttonSize = size;
    setContentSize(size);
    setAnchorPoint(Point(0.5f, 0.5f));
    // Children are placed from the node's corner, so a 100 x 100 button puts its picture at (50,
    // 50).
    _picture->setPosition(Point(size.width / 2.f, size.height / 2.f));
    addChild(_picture);

    _listener = eng::EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        return isShownOnScreen() && isInside(touch->getLocation());
    };
    _listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        if (!isInside(touch->getLocation()) || !_clickCall) return;
        auto call = _clickCall;  // the callback may replace itself
        call();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

bool QorMoreGameButton::isInside(const Point& worldPoint) const {
    // In node space the box starts at (0, 0) wherever the button stands: at 100 x 100, (120, 50)
    // is outside.
    const Point p = convertToNodeSpace(worldPoint);
    return eng::Rect(0.f, 0.f, _buttonSize.width, _buttonSize.height).containsPoint(p);
}

bool QorMoreGameButton::isShownOnScreen() const {
    // A node's flag ignores its parents, so one hidden ancestor must also refuse the touch.
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void QorMoreGameButton::showButton(eng::Node* parent, bool show) {
    // A button that already has a parent stays there, whichever parent is passed.
    if (parent && !getParent()) parent->addChild(this);
    setVisible(show);
}
