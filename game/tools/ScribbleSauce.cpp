/*
 * Turns touch moves into stamps of a brush texture on an off-screen canvas. A move goes from the
 * listener to stroke, which has interpolate split it into world points, and drawStamp converts
 * each one and renders it into the canvas. A brush must be set and drawing switched on before a
 * finger leaves a mark. Saving is separate: it waits for the frame to finish, then reads the
 * canvas back and writes it.
 */
#include "tools/ScribbleSauce.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace eng;

ScribbleSauce* ScribbleSauce::create(const Size& size) { return createAndInit<ScribbleSauce>(size); }

ScribbleSauce::~ScribbleSauce() {
    if (_canvas) _canvas->release();
}

bool ScribbleSauce::init(const Size& size) {
    if (!Node::init()) return false;
    _canvasSize = size;
    setContentSize(size);
    _canvas = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // The pad holds its own reference besides the child link, so _canvas stays valid until the
    // destructor releases it.
    _canvas->retain();
    // Centred, so a point in the pad's space is the same point on the canvas.
    _canvas->setPosition(size.width / 2, size.height / 2);
    addChild(_canvas);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        // The switch is read when a touch begins; a touch already claimed goes on drawing after
        // the pad is disabled.
        if (!_enabled) return false;
        // Reported before the drawing state is tested, so the callback can pick a brush or switch
        // drawing on for this very touch.
        report(t, kTouchBegan);
        if (_touchBeginEnable && _brush && _drawing) {
            Sprite* stamp = makeStamp();
            stamp->setScale(_brushScale);
            drawStamp(stamp, t->getLocation());
        }
        return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        // Here the test comes first: moves are not reported while drawing is off or no brush is
        // set, unlike the begin and the end of a touch.
        if (!_drawing || !_brush) return;
        report(t, kTouchMoved);
        stroke(t->getPreviousLocation(), t->getLocation());
    };
    listener->onTouchEnded = [this](Touch* t, Event*) { report(t, kTouchEnded); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { report(t, kTouchCancelled); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ScribbleSauce::report(Touch* touch, touchType type) {
    if (!scribbleTouchCall) return;
    // Runs a copy, so that the callback may replace or clear scribbleTouchCall while it is
    // running.
    auto call = scribbleTouchCall;
    call(touch, type);
}

void ScribbleSauce::setBrush(Texture* texture) { _brush = texture; }

// Takes just the sprite's texture; its colour and scale play no part. Null removes the brush.
void ScribbleSauce::setBrush(Sprite* sprite) { _brush = sprite ? sprite->getTexture() : nullptr; }

Sprite* ScribbleSauce::makeStamp() const {
    Sprite* stamp = Sprite::createWithTexture(_brush.get());
    stamp->setColor(_drawColor);
    return stamp;
}

void ScribbleSauce::drawStamp(Sprite* stamp, const Point& worldPoint) {
    stamp->setPosition(convertToNodeSpace(worldPoint));
    // The stamp is never added to the node tree, so it has to be visited by hand between begin and
    // end to land on the canvas.
    _canvas->begin();
    stamp->visit();
    _canvas->end();
    if (Renderer* renderer = Renderer::current()) renderer->flush();
    if (Texture* texture = _canvas->getTexture()) texture->setSmooth(true);
}

void ScribbleSauce::paint(const Point& worldPoint) {
    if (!_canvas || !_brush) return;
    drawStamp(makeStamp(), worldPoint);
}

void ScribbleSauce::stroke(const Point& fromWorld, const Point& toWorld) {
    // Tested again after the move was reported, since that callback may have removed the brush.
    if (!_canvas || !_brush) return;
    const std::vector<Point> points = interpolate(fromWorld, toWorld, kStrokeStep);
    if (points.empty()) return;
    Sprite* stamp = makeStamp();
    stamp->setScale(_brushScale);
    for (const Point& p : points) drawStamp(stamp, p);
}

std::vector<Point> ScribbleSauce::interpolate(const Point& from, const Point& to, float step) const {
    std::vector<Point> points;
    const float d = from.distance(to);
    const int whole = static_cast<int>(d);
    // `i` is the distance covered, in whole points. From (0,0) to (5,0) with step 2 it takes 0, 2
    // and 4, giving (0,0), (2,0) and (4,0). A move shorter than 1 makes `whole` 0, so the division
    // by `d` is never reached with a zero distance. Fractions are cut off at each step: with step
    // 2.5 it also goes 0, 2, 4.
    for (int i = 0; i < whole;) {
        points.push_back(from + (to - from) * (static_cast<float>(i) / d));
        const int next = static_cast<int>(static_cast<float>(i) + step);
        if (next <= i) break;  // a step below 1 would never get on
        i = next;
    }
    return points;
}

void ScribbleSauce::reset() {
    if (_canvas) _canvas->clear(0, 0, 0, 0);
}

void ScribbleSauce::saveScribble(const std::string& fileName, SaveCallback callback) {
    if (!_canvas) return;
    // The write may run after the pad is gone, so it captures a reference to the canvas and copies
    // of the rest, but not `this`.
    RefPtr<RenderTexture> canvas(_canvas);
    auto write = [canvas, fileName, callback] {
        FileUtils* files = FileUtils::getInstance();
        const std::string fullPath = files->getWritablePath() + fileName;
        std::vector<uint8_t> bytes;
        // A name that is refused here skips the reading of the pixels and the write, and is
        // reported as a failure.
        bool saved = FileUtils::isSafeRelativeName(fileName);
        if (saved) {
            Image* image = canvas->readImage();
            saved = image && image->encodePng(bytes, true) && files->writeDataToFile(bytes, fullPath);
        }
        if (!saved) log("ScribbleSauce: the drawing could not be saved as \"%s\"", fileName.c_str());
        // The canvas and the path are passed on failure too. With no current renderer this runs
        // before saveScribble returns.
        if (callback) callback(canvas.get(), fullPath, saved);
    };
    // The pixels as they are once this frame is drawn, as for every saved picture.
    if (Renderer* renderer = Renderer::current())
        renderer->runAfterFrame(write);
    else
        write();
}
