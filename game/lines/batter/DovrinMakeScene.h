// The batter screen shared by the cake pop and the cupcake. The bowl flies in, then five named
// steps run one after another:
//   "stepAddIngredients1"  milk, baking powder and salt, in any order;
//   "stepAddIngredients2"  three eggs, five taps of butter and sugar, in any order;
//   "stepAddCornPowder"    a spoon of flour carried into the sifter, then the sifter shaken (by a
//                          tilt of the device or a tap) until the flour has fallen into the bowl;
//   "stepMix"              stirring with the electric mixer or the whisk (the first one touched
//                          stays, the other leaves) until the batter is even (see StirRule);
//   "stepOver"             the hand-over to the cake pop's or the cupcake's next screen by the
//                          current food of the data store.
// The screen reads only the current food and writes nothing to the data store. Each ingredient is a
// named content of the bowl; those in `_nodeList` vanish when the stirring begins, the salt and
// the butter pieces stay under the batter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "lines/batter/StirRule.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}
class BowlNode;
class MixSpoonNode;

class DovrinMakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";
    static constexpr const char* kCakePopScreenName = "vrel1.0_core_dovrincakepop";
    static constexpr const char* kCupcakeScreenName = "vrel1.0_core_dovrincupcake";
    static constexpr const char* kSieveVoice = "sound/voice over1/Sieve the flour before using it.mp3";
    static constexpr const char* kSpeedUpVoice = "sound/voice over1/To speed up cooking time.mp3";
    static constexpr const char* kBatterPattern = "res/cake_pop/step1_make/mixture%d.png";
    static constexpr int kMixerTag = 11;
    static constexpr int kWhiskTag = 10;
    // The sifting starts at a reading whose x lies farther than this from 0.
    static constexpr double kSiftTilt = 0.3;

    // A new scene holding a new DovrinMakeScene.
    static eng::Scene* scene();
    static DovrinMakeScene* create();
    ~DovrinMakeScene() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    const char* typeName() const override { return "DovrinMakeScene"; }

    BowlNode* getBowl() const { return _bowl; }
    BowlNode* getSifter() const { return _sifter; }
    int32_t getEggCount() const { return _eggCount; }
    int32_t getButterCount() const { return _butterCount; }
    // The process-wide flags of the two stirrers and of the sieve voice.
    static StirRule::Flags& mixerFlags();
    static StirRule::Flags& whiskFlags();
    static bool& sieveVoiceFlag();

protected:
    DovrinMakeScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void initBowl();
    void stepAddIngredients1();
    void stepAddIngredients2();
    void stepAddCornPowder();
    void stepMix();
    void stepOver();
    void addMilk();
    void addPowder();
    void addSalt();
    void addEgg();
    void addButter();
    void addSugar();
    void shakeSifter();
    // The older stirring step with the stirrers offered as buttons; no step runs it.
    void stepMixAbanded();

    BowlNode* _bowl = nullptr;
    BowlNode* _sifter = nullptr;
    uint32_t _saltSoundId = 0;
    int32_t _eggCount = 0;
    int32_t _butterCount = 0;

private:
    // The small bowl of baking powder or sugar: poured by a tilt over the point, then swung four
    // times along curves while the particles fall; `finish` after the swings.
    void pourSmallBowl(BowlNode* smallBowl, const eng::Point& pourPoint, const std::string& particle,
                       const eng::Point& particlePosition, const std::string& sound, const std::string& content,
                       bool sugar);
    void startSifting();
    // Arms a stirrer that has arrived (flags, callbacks, the stirring inside the bowl).
    void armStirrer(MixSpoonNode* stirrer);
    void onStirrerTouched(MixSpoonNode* stirrer);
    void onStirReport(MixSpoonNode* stirrer, float percent);
    MixSpoonNode* makeStirrer(bool mixer);
    StirRule::Flags& flagsOf(const MixSpoonNode* stirrer) const;

    eng::RefPtr<MixSpoonNode> _mixer;
    eng::RefPtr<MixSpoonNode> _whisk;
    // The stirrer touched first, which stays.
    MixSpoonNode* _chosenStirrer = nullptr;
};
