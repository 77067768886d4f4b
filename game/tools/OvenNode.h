// The oven of the baking steps: a body, a door that can be shown over the tray, and two knobs on
// the side. To start baking it puts a banner with two large dials in the middle of the running
// scene; the player circles a finger around each dial until it points to 180 degrees. Each set dial
// turns both knobs to 180; once both are set the banner shrinks away and the oven calls back. The
// first knob then serves as the bake timer (rotateButton).
#pragma once

#include <functional>
#include <vector>

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class OvenNode : public MakeBaseNode {
public:
    static constexpr const char* kBody = "res/cake_pop/step3_oven/oven.png";
    static constexpr const char* kDoor = "res/cake_pop/step3_oven/oven_door.png";
    static constexpr const char* kKnob = "res/cake_pop/step3_oven/oven_btn_l.png";
    static constexpr const char* kBanner = "res/cake_pop/step3_oven/oven_banner.png";
    static constexpr const char* kBannerFaces = "res/cake_pop/step3_oven/button_banner.png";
    static constexpr const char* kDial = "res/cake_pop/step3_oven/oven_btn.png";
    static constexpr int kDialTargetDegree = 180;
    // The banner stands above everything on the running scene.
    static constexpr int kBannerZOrder = 2147483647;

    static OvenNode* create();
    OvenNode();
    ~OvenNode() override;
    bool init() override;
    void onEnter() override;

    void showOvenDoor(bool show);
    // Puts up the dial banner; done (may be empty) runs once both dials are set and the banner has
    // shrunk away, just before the banner is removed. Once per oven.
    void showButtonTurnNode(std::function<void()> done);
    // Turns the first knob back to 0 over the seconds (the bake timer).
    void rotateButton(float seconds);

    const std::vector<eng::Sprite*>& getKnobSprites() const { return _knobSprites; }
    eng::Sprite* getDoorSprite() const { return _doorSprite; }
    // The banner while it is up (null before and after).
    eng::Sprite* getBanner() const { return _banner; }
    int getDialsLeft() const { return _dialsLeft; }

protected:
    eng::Sprite* addDial(const eng::Point& position, bool lastDial);
    void dialSet();

    std::vector<eng::Sprite*> _knobSprites;
    int _dialsLeft = 2;
    eng::Sprite* _doorSprite = nullptr;
    eng::Sprite* _banner = nullptr;
    std::function<void()> _bannerDone;
};
