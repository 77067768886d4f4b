// How a stirring step of the batter desserts turns a stirrer's progress reports into the mixing
// sound, the keep-stirring voice, the progress bar and the end of the step.
//
// Each stirrer keeps three flags of its own (first report, other tool still on screen, voice not
// yet heard), all set again whenever the stirrer is armed. At every report the looping mixing
// sound runs, a number drawn from 30 to 50 decides whether the voice plays (once per stirring) and
// the bar shows the percentage; the first report slides the bar in, a report above 99 slides it
// out, stops the loop and cuts the stirrer's progress callback, so nothing reaches the screen after.
#pragma once

#include <functional>

class ESMakeBaseScene;
class MixSpoonNode;

class StirRule {
public:
    static constexpr const char* kLoopSound = "Liquid mixing.mp3";
    static constexpr const char* kKeepStirringVoice = "sound/voice over1/Keep stirring until its even.mp3";
    static constexpr int kVoiceLow = 30;
    static constexpr int kVoiceHigh = 50;
    // The stirring ends at the first report above this.
    static constexpr float kDonePercent = 99.f;

    struct Flags {
        bool firstReport = true;
        bool otherTool = true;
        bool voice = true;
        void arm() { *this = Flags(); }
    };

    // The screen's own parts of a report, each optional: `first` after the bar has come in at the
    // first report, `each` right after the loop sound is started, `end` after the stirring ended.
    struct Work {
        std::function<void()> first;
        std::function<void()> each;
        std::function<void()> end;
    };

    // One progress report of the stirrer. Answers whether this report ended the stirring.
    static bool report(ESMakeBaseScene* scene, MixSpoonNode* stirrer, Flags& flags, float percent, const Work& work);
};
