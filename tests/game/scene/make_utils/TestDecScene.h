// A small decorating screen for the tests and the benchmark, built on DecorationBaseLayer the way
// the cake pop's is: four categories (candy, sprinkle, fruit, face), a dessert picture in the
// middle that carries a sprinkle dropper while the sprinkle category is open, each category opened
// by its button, next and reset recorded.
#pragma once

#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/CMVisibleRect.h"
#include "framework/SingleTon.h"
#include "scene/make_utils/AddSprinkle.h"
#include "scene/make_utils/DecorationBaseLayer.h"

namespace eng {

// Fills the base layer with four categories and records what reaches it, so tests read counters
// and tag lists instead of hooking callbacks. A category button's tag is noted and used as the
// index into _decConfigs, from which showCategory builds the item bar. A picked item notes its own
// tag and, in the sprinkle category, also loads the dropper on the ball.
class TestDecScene : public DecorationBaseLayer {
public:
    static constexpr const char* kBall = "res/cake_pop/step8/cake_pop/cake_pop1.png";

    static TestDecScene* create() { return createAndInit<TestDecScene>(); }

    bool init() override {
        if (!DecorationBaseLayer::init()) return false;
        setBackground("res/eat.png");
        ball = Sprite::create(kBall);
        ball->setPosition(CMVisibleRect::getPosition(320, 620));
        addChild(ball, 11);
        initTypeButton();
        _typeButtonCallback = [this](ui::Button* button) {
            typeCalls.push_back(button->getTag());
            showCategory(button->getTag());
        };
        // Called directly and not through the button callback, so typeCalls is still empty when a
        // test begins.
        showCategory(0);
        showNextButton();
        nextCall = [this] { ++nexts; };
        resetCall = [this] { ++resets; };
        return true;
    }

    void showCategory(int index) {
        // The old dropper is switched off and let go here but stays a child of the ball; the next
        // sprinkle pick makes a new one.
        if (dropper) {
            dropper->setEnable(false);
            dropper = nullptr;
        }
        // at() throws for an index outside the list, and a negative one becomes a huge size_t and
        // throws as well.
        const _DecorationDecConfig config = _decConfigs.at(static_cast<size_t>(index));
        if (config.name == "sprinkle") {
            setupDecorationWithConfig(config, [this](ui::Widget* item) {
                items.push_back(item->getTag());
                // Made with the first pick, so opening the category alone arms nothing; later
                // picks just change the sprinkle picture.
                if (!dropper) {
                    dropper = AddSprinkle::create();
                    ball->addChild(dropper);
                    dropper->sprinkleCall = [this](Touch*) { ++sprinkleTaps; };
                    dropper->caculatePos(Size(264, 356));
                }
                dropper->setSprinklePath(SingleTon<ESDataManager>::getInstance()->getSprinklePath(item->getTag()));
                dropper->setEnable(true);
            });
        } else {
            setupDecorationWithConfig(config, [this](ui::Widget* item) { items.push_back(item->getTag()); });
        }
    }

    Sprite* ball = nullptr;
    AddSprinkle* dropper = nullptr;
    std::vector<int> typeCalls;
    std::vector<int> items;
    int nexts = 0;
    int resets = 0;
    int sprinkleTaps = 0;

protected:
    // The order sets the button tags: 0 candy, 1 sprinkle, 2 fruit, 3 face. It is filled before
    // init runs, which already opens category 0.
    TestDecScene() {
        _decConfigs = {
            decoration_categories::candy(),
            decoration_categories::sprinkle(),
            decoration_categories::fruit(),
            decoration_categories::face(),
        };
    }
    // The constructor is protected, so createAndInit needs friendship to build the object.
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};

}  // namespace eng
