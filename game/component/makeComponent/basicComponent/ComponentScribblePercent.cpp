#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/ScribbleNode.h"

using namespace eng;

namespace {

const char* const kCheckKey = "ComponentScribblePercent::check";

// Counts RGBA8 pixels, straight or premultiplied alike: a premultiplied colour is all 0 exactly
// when the straight one is, and alpha is the same in both.
int countPixels(const uint8_t* px, size_t n) {
    int counted = 0;
    for (size_t i = 0; i < n; ++i)
        if (ComponentScribblePercent::isCountedPixel(px + i * 4)) ++counted;
    return counted;
}

int countPixels(const Image* image) {
    if (!image || image->isEmpty()) return 0;
    return countPixels(image->getData(), static_cast<size_t>(image->getWidth()) * image->getHeight());
}

// The counted pixels of a picture drawn once into a render target of its own size.
int countPicturePixels(const std::string& path) {
    Sprite* sprite = Sprite::create(path);
    const Size size = sprite->getContentSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) return 0;
    RenderTexture* rt = RenderTexture::create(w, h);
    sprite->setPosition(Point(size.width / 2, size.height / 2));
    rt->begin();
    sprite->visit();
    rt->end();
    Director::getInstance()->renderNow();
    return countPixels(rt->readImage());
}

}  // namespace

ComponentScribblePercent* ComponentScribblePercent::create() { return createAndInit<ComponentScribblePercent>(); }

ComponentScribblePercent::~ComponentScribblePercent() { stop(); }

void ComponentScribblePercent::start() {
    if (!_owner) return;
    if (_targetPath.empty()) {
        log("%s : %s", "start", "waring: must set scirrble target path");
        return;
    }
    auto* node = dynamic_cast<ScribbleNode*>(_owner);
    if (!node) return;
    _scribbleNode = node;

    const int counted = countPicturePixels(_targetPath);
    if (counted == 0)
        assertFailed("* ComponentScribblePercent: the target picture has no counted pixel, the share stays 0 *",
                     __func__, __FILE__, __LINE__);
    _baselineCount = _isEraser ? counted : 0;
    _targetCount = _isEraser ? 0 : counted;
    _canvasCounted = false;

    scheduler()->schedule([this](float dt) { check(dt); }, this, _checkDuration, Scheduler::kRepeatForever, 0.f,
                          false, kCheckKey);
}

void ComponentScribblePercent::check(float) {
    if (_scribbleNode) {
        const int canvasCount = countCanvasPixels();
        // A target without a counted pixel gives no share to measure: it stays 0 and never completes.
        double share = 0.0;
        if (_isEraser) {
            if (_baselineCount > 0) share = static_cast<double>(_baselineCount - canvasCount) / _baselineCount;
        } else if (_targetCount > 0) {
            share = static_cast<double>(canvasCount) / _targetCount;
        }
        _percentComplete = static_cast<float>(share);
    }
    fire(percentCall, _percentComplete);
}

int ComponentScribblePercent::countCanvasPixels() {
    RenderTexture* canvas = _scribbleNode->getCanvas();
    if (!canvas) return 0;
    // Reading back waits for the canvas's drawing: only when something was drawn since the last count.
    if (_canvasCounted && canvas->contentRevision() == _canvasRevision) return _canvasCount;
    const std::vector<uint8_t> raw = canvas->readRawPixels();
    _canvasCount = countPixels(raw.data(), raw.size() / 4);
    _canvasRevision = canvas->contentRevision();
    _canvasCounted = true;
    return _canvasCount;
}

void ComponentScribblePercent::pause() { scheduler()->pauseTarget(this); }

void ComponentScribblePercent::resume() { scheduler()->resumeTarget(this); }

void ComponentScribblePercent::stop() { scheduler()->unschedule(kCheckKey, this); }

void ComponentScribblePercent::onRemove() {
    // The owner is the painting node measured: without it there is nothing left to read.
    stop();
    _scribbleNode = nullptr;
    ComponentBase::onRemove();
}
