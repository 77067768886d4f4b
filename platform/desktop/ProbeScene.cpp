// "DesktopProbe": a screen of the developer scene list for checking the program itself. It paints
// the window, the design canvas and two corner marks, shows the finger, and logs every touch (in
// design points), key and change of tilt it receives, and plays a (missing) sound at each release.
// At its start it logs one draw of each random stream.
//
// Colours: window dark blue (20, 30, 90); design canvas teal (40, 160, 140); a red 80 x 80 mark at
// the canvas's bottom-left corner, a yellow 80 x 80 mark at its top-right; the finger a white
// 24 x 24 square.
#include <cmath>

#include "Program.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/Accelerometer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Layer.h"
#include "engine/render/Renderer.h"
#include "framework/CMVisibleRect.h"

namespace eng::desktop {
namespace {

Color4F rgb(int r, int g, int b) { return Color4F(r / 255.f, g / 255.f, b / 255.f, 1.f); }

Point designOffset() { return CMVisibleRect::getDesignOffset(); }

class ProbeLayer : public Layer {
public:
    static ProbeLayer* create() { return createAndInit<ProbeLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();

        auto touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) { return report("began", t); };
        touches->onTouchMoved = [this](Touch* t, Event*) { report("moved", t); };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            report("ended", t);
            AudioEngine::getInstance()->playEffect("probe/tap.mp3");
        };
        touches->onTouchCancelled = [this](Touch* t, Event*) { report("cancelled", t); };
        events->addEventListenerWithSceneGraphPriority(touches, this);

        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [](KeyCode k, Event*) { log("Probe: key pressed %s", keyCodeName(k)); };
        keys->onKeyReleased = [](KeyCode k, Event*) { log("Probe: key released %s", keyCodeName(k)); };
        events->addEventListenerWithSceneGraphPriority(keys, this);

        auto tilt = EventListenerAcceleration::create([this](const Acceleration& a, Event*) {
            if (_hasTilt && a.x == _tilt.x && a.y == _tilt.y && a.z == _tilt.z) return;
            _hasTilt = true;
            _tilt = a;
            log("Probe: tilt %.2f %.2f %.2f", a.x, a.y, a.z);
        });
        events->addEventListenerWithSceneGraphPriority(tilt, this);
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        Accelerometer::setEnabled(true);
        // One draw of each random stream, to show how the run was seeded.
        log("Probe: ready, frame %llu, random %u %ld %d",
            static_cast<unsigned long long>(Director::getInstance()->getFrameIndex()), Random::crand(),
            Random::lrand48(), Random::uniformInt(0, 1000000));
    }

    void draw(Renderer* r, const AffineTransform& t) override {
        Director* d = Director::getInstance();
        const Point o = d->getVisibleOrigin();
        const Size s = d->getWinSize();
        const Point dz = designOffset();
        r->drawSolidRect(Rect(0, 0, std::max(s.width, o.x + d->getVisibleSize().width),
                              std::max(s.height, o.y + d->getVisibleSize().height)),
                         rgb(20, 30, 90), t);
        r->drawSolidRect(Rect(dz.x, dz.y, kDesignWidth, kDesignHeight), rgb(40, 160, 140), t);
        r->drawSolidRect(Rect(dz.x, dz.y, 80, 80), rgb(220, 30, 30), t);
        r->drawSolidRect(Rect(dz.x + kDesignWidth - 80, dz.y + kDesignHeight - 80, 80, 80), rgb(240, 220, 40), t);
        if (_fingerDown) r->drawSolidRect(Rect(_finger.x - 12, _finger.y - 12, 24, 24), rgb(255, 255, 255), t);
    }

private:
    bool report(const char* phase, Touch* t) {
        const Point p = t->getLocation() - designOffset();
        _finger = t->getLocation();
        _fingerDown = phase[0] == 'b' || phase[0] == 'm';
        log("Probe: touch %s %.1f %.1f frame %llu", phase, static_cast<double>(p.x), static_cast<double>(p.y),
            static_cast<unsigned long long>(Director::getInstance()->getFrameIndex()));
        return true;
    }

    Point _finger;
    bool _fingerDown = false;
    Acceleration _tilt;
    bool _hasTilt = false;
};

const DevSceneList::Registrar kProbe("DesktopProbe", [] { return static_cast<Node*>(ProbeLayer::create()); });

}  // namespace
}  // namespace eng::desktop
