// The rate-us panel, built from the UI-editor file "ratus.csb": "Button_Rate" opens the store page
// and removes the panel at once; "Button_Cancel" plays the "disappear" animation and removes the
// panel at its last frame. A dark layer under the file's nodes dims whatever lies beneath.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

class RateUsNode : public ESMakeBaseScene {
public:
    static constexpr const char* kFile = "ratus.csb";
    static constexpr const char* kRateButton = "Button_Rate";
    static constexpr const char* kCancelButton = "Button_Cancel";
    static constexpr const char* kShowAnimation = "show";
    static constexpr const char* kDisappearAnimation = "disappear";

    // Null when the file does not load.
    static RateUsNode* create();

    ~RateUsNode() override;
    // Plays "show" once the panel is on a running screen.
    void onEnterTransitionDidFinish() override;
    // Only the file: no corner buttons and no key listener of a make screen.
    bool init() override;

    const char* typeName() const override { return "RateUsNode"; }

protected:
    RateUsNode() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onPanelButton(eng::Ref* sender, eng::ui::TouchEventType type);
};
