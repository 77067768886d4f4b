/*
 * Turns a touch into a shower of sprites that come to rest on the opaque shape drawn by the parent
 * node. caculatePos has to run first, as it fills the edge arrays that drop reads and the area
 * that the hit test needs. A touch is tested when it begins and again when it ends, and only the
 * second test leads on to sprinkleCall and then drop. drop works out a landing point for each
 * sprite from the edges and leaves the fall to actions, so nothing here is updated per frame.
 */
#include "scene/make_utils/AddSprinkle.h"

#include <algorithm>
#include <map>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "scene/make_utils/PicHelp.h"

using namespace eng;

AddSprinkle* AddSprinkle::create() { return createAndInit<AddSprinkle>(); }

AddSprinkle::~AddSprinkle() {
    if (_listener) _listener->release();
}

bool AddSprinkle::init() {
    if (!Node::init()) return false;
    _enabled = true;
    _swallowTouches = false;
    _listener = nullptr;
    sprinkleCall = nullptr;
    return true;
}

void AddSprinkle::onEnter() {
    Node::onEnter();
    // A node can enter the stage again, and without this test the same listener would be
    // registered twice.
    if (_listener && _listener->isRegistered()) return;
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        // The extra reference keeps the listener usable by the setters after the dispatcher lets
        // go of it; the destructor gives it back.
        _listener->retain();
        _listener->onTouchBegan = [this](Touch* touch, Event* event) { return touchBegan(touch, event); };
        _listener->onTouchEnded = [this](Touch* touch, Event* event) { touchEnded(touch, event); };
    }
    // The setters only store their flags while there is no listener, so the stored values are
    // applied here.
    _listener->setEnabled(_enabled);
    _listener->setSwallowTouches(_swallowTouches);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void AddSprinkle::setEnable(bool enable) {
    _enabled = enable;
    if (_listener) _listener->setEnabled(enable);
}

void AddSprinkle::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void AddSprinkle::caculatePos() {
    if (Node* parent = getParent()) caculatePos(parent->getContentSize());
}

void AddSprinkle::caculatePos(const Size& area) {
    _area = area;
    Node* parent = getParent();
    if (!parent) return;
    RenderTexture* texture = RenderTexture::create(static_cast<int>(area.width), static_cast<int>(area.height));
    const Point anchor = parent->getAnchorPoint();
    const Point position = parent->getPosition();
    // With anchor and position at zero the parent's lower-left corner falls on pixel (0, 0), so
    // column x of the render is x in the parent's space.
    parent->setAnchorPoint(Point(0.f, 0.f));
    parent->setPosition(Point(0.f, 0.f));
    texture->begin();
    // This node is a child of the parent, so visible sprinkles from earlier taps are measured as
    // part of the surface.
    parent->visit();
    texture->end();
    // The queued drawing is carried out now, because caluteImage needs the finished pixels.
    Director::getInstance()->renderNow();
    parent->setAnchorPoint(anchor);
    parent->setPosition(position);
    PicHelp::caluteImage(texture, _topEdges, _bottomEdges);
}

bool AddSprinkle::acceptTap(Touch* touch, Point* inParent) const {
    Node* parent = getParent();
    if (!parent || _sprinklePaths.empty()) return false;
    const Point p = parent->convertTouchToNodeSpace(touch);
    const Size size = parent->getStoredContentSize();
    // The area is centred in the parent: with a content width of 600 and an area width of 400, x
    // may run from 100 to 500. The band starts at the area's bottom edge, and its height leaves it
    // practically open upwards.
    const Rect band((size.width - _area.width) / 2.f, (size.height - _area.height) / 2.f, _area.width, 10000.f);
    if (p.x < band.getMinX() || p.x > band.getMaxX() || p.y < band.getMinY() || p.y > band.getMaxY()) return false;
    *inParent = p;
    return true;
}

bool AddSprinkle::touchBegan(Touch* touch, Event*) {
    Point p;
    return acceptTap(touch, &p);
}

void AddSprinkle::touchEnded(Touch* touch, Event*) {
    Point p;
    // The finger may have moved since the touch began, so the end point is tested again and
    // decides where the sprinkles fall.
    if (!acceptTap(touch, &p)) return;
    if (sprinkleCall) {
        // The local copy keeps the function alive if the callback replaces sprinkleCall while it
        // runs.
        auto call = sprinkleCall;
        call(touch);
    }
    drop(p);
}

namespace {

// Looks for a cached frame first and then for a file; null when neither gives a picture, and drop
// then skips that sprinkle.
Sprite* makeSprinkle(const std::string& path) {
    if (SpriteFrame* frame = FrameCache::getInstance()->find(path)) return Sprite::createWithSpriteFrame(frame);
    Sprite* sprite = Sprite::create(path);
    return sprite->getTexture() ? sprite : nullptr;
}

long nextDraw() { return Random::lrand48(); }

}  // namespace

void AddSprinkle::drop(const Point& tap) {
    // A column counts as empty when both its edges are 0. The shorter array sets the limit, so
    // every index is valid in both.
    const int n = static_cast<int>(std::min(_topEdges.size(), _bottomEdges.size()));
    int left = -1;
    int right = n - 1;
    for (int x = 0; x < n; ++x) {
        if (_topEdges[static_cast<size_t>(x)] != 0 || _bottomEdges[static_cast<size_t>(x)] != 0) {
            left = x;
            break;
        }
    }
    // A picture with no opaque column has no surface to land on.
    if (left < 0) return;
    for (int x = n - 1; x >= 0; --x) {
        if (_topEdges[static_cast<size_t>(x)] != 0 || _bottomEdges[static_cast<size_t>(x)] != 0) {
            right = x;
            break;
        }
    }
    const int ty = static_cast<int>(tap.y);
    // Opaque columns 50 to 249 become 60 and 239, the span is 178, and x falls between 60 and 237.
    left += kEdgeInset;
    right -= kEdgeInset;
    // Too narrow a surface (or nothing measured) leaves no column to land in.
    const long span = static_cast<long>(right) - left - 1;
    if (span <= 0) return;

    struct Landing {
        RefPtr<Sprite> sprite;
        float x;
        int picture;
    };
    // Keyed by landing height, so the lowest sprinkles are released first. Two with the same
    // height collide and the first stays, so a tap can drop fewer than 15.
    std::map<float, Landing> landings;
    const long pathCount = static_cast<long>(_sprinklePaths.size());
    for (int i = 0; i < kSprinklesPerTap; ++i) {
        const long r1 = nextDraw();
        const long r2 = nextDraw();
        const long r3 = nextDraw();
        const long r4 = nextDraw();
        const int picture = static_cast<int>(r1 % pathCount);
        Sprite* sprite = makeSprinkle(_sprinklePaths[static_cast<size_t>(picture)]);
        if (!sprite) continue;
        sprite->setRotation(static_cast<float>(r2 % 360));
        const int x = left + static_cast<int>(r3 % span);
        sprite->setPosition(Point(static_cast<float>(x), static_cast<float>(ty)));
        sprite->setVisible(false);
        const int top = _topEdges[static_cast<size_t>(x)];
        const int bottom = _bottomEdges[static_cast<size_t>(x)];
        // With top 300, bottom 100 and a tap at 500, cap is 300 and y lies in 181 to 300. With
        // bottom 200 the full depth would pass below the edge, so y lies in 200 to 299.
        const int cap = std::min(top, ty);
        int y;
        if (bottom >= cap)
            y = bottom;
        else if (cap - kFallDepth < bottom)
            y = bottom + static_cast<int>(r4 % (cap - bottom));
        else
            y = cap - static_cast<int>(r4 % kFallDepth);
        landings.emplace(static_cast<float>(y), Landing{RefPtr<Sprite>(sprite), static_cast<float>(x), picture});
    }

    int k = 0;
    for (auto& [y, landing] : landings) {
        Sprite* sprite = landing.sprite.get();
        // A sprinkle may only fall: one whose landing lies above the tap is dropped, though it
        // still takes its place in the count of waves.
        if (sprite->getPositionY() >= y) {
            // Grouped by picture (z = picture index), so hundreds of sprinkles draw in a few batches.
            addChild(sprite, landing.picture);
            // The integer division makes the waves: k 0 to 3 start at once, 4 to 7 after 0.15 s,
            // and 12 to 14 after 0.45 s. Each stays hidden until its turn.
            sprite->runAction(Sequence::create(Delay::create(static_cast<float>(k / 4) * kWaveSeconds), Show::create(),
                                               EaseIn::create(MoveTo::create(kFallSeconds, Point(landing.x, y)), 1.2f)));
        }
        ++k;
    }
}
