// The slushy's stage chooser: four stage cards (cut fruit, freeze ice, stir, decorate) on a desk,
// with a boy walking in behind it. A stage is open when its stored flag "step<n>" says so (stage 0
// always is); a locked card is drawn grey and takes no touch. The suggested stage (the data store's
// next step) pulses its title and plays its little animation; 0.6 s after the screen is built it
// sparkles and says its name, unless the last flag "step4" is already stored.
//
// Releasing an open card strips every listener (nothing else reaches this screen), starts the make
// music and fades to that stage's screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
namespace ui {
class Button;
}
}  // namespace eng
class Charactor;

class SodaChooseStepScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "ui/choose/bg.jpg";
    static constexpr const char* kDeskPicture = "ui/choose/desk.jpg";
    static constexpr const char* kBoyFile = "boy/boy.ExportJson";
    static constexpr const char* kBoyName = "boy";
    static constexpr const char* kWalkMovement = "walk";
    static constexpr const char* kStandMovement = "stand by";
    static constexpr const char* kSparkle = "particle/decorateParticle.plist";
    static constexpr const char* kSparkleSound = "sound/sound1/all star.mp3";
    static constexpr const char* kMakeMusic = "sound/sound1/bgm2.mp3";

    static constexpr int kStageCount = 4;
    // The stored flag that marks the whole line as done: no more sparkle and voice.
    static constexpr int kFinalFlag = 4;
    static constexpr int kButtonZ = 2;
    static constexpr int kSparkleZ = 999;
    static constexpr float kBoyWalkSeconds = 3.5f;
    static constexpr float kSuggestDelay = 0.6f;

    // A new scene holding a new SodaChooseStepScene.
    static eng::Scene* scene();
    static SodaChooseStepScene* create();
    ~SodaChooseStepScene() override;
    bool init() override;

    // Draws the contents of one stage card into its (invisible) button; `open` false draws them grey.
    void showContentsInBtns(eng::ui::Button* button, bool open);

    // The voice that names a stage (0 to 3).
    static const char* stageVoice(int stage);

    const char* typeName() const override { return "SodaChooseStepScene"; }

    // ---- fields (public for the screen's tests) ----
    // The walking boy (null when its armature cannot be built).
    Charactor* _boy = nullptr;
    eng::ui::Button* _stageButtons[kStageCount] = {};

protected:
    SodaChooseStepScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void addBoy();
    void onStageReleased(int stage);
    void suggestStage(eng::ui::Button* button, int stage);
};
