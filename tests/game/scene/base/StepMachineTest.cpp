// The named step machine: running order, skipped names, log lines, the all-over callback with its
// index reset, and the sub-step counter.
#include <string>
#include <vector>

#include "BaseSceneFixture.h"
#include "engine/ui/Button.h"

using namespace eng;

namespace {

const std::string kOver = "====step all over go to next scene===";
std::string stepLine(const std::string& name) { return "======step name " + name + "======"; }

struct StepCase {
    const char* title;
    std::vector<std::string> names;       // _stepNames
    std::vector<std::string> registered;  // names put into _stepMap
    std::string calls;                    // n = showNextStep, c = checkNextStep, digit = set _stepPartsLeft
    std::vector<std::string> ran;
    std::vector<std::string> log;
    int overCalls;
    int finalIndex;
    int finalPartsLeft;
};

const std::vector<StepCase> kCases = {
    {"empty order: every call is the over line", {}, {"a"}, "nn", {}, {kOver, kOver}, 2, 0, 0},
    {"two names, four calls: over, then from the start",
     {"a", "b"},
     {"a", "b"},
     "nnnn",
     {"a", "b", "a"},
     {stepLine("a"), stepLine("b"), kOver, stepLine("a")},
     1,
     1,
     0},
    {"a name without a step is skipped silently, the index still moves",
     {"a", "missing", "b"},
     {"a", "b"},
     "nnn",
     {"a", "b"},
     {stepLine("a"), stepLine("b")},
     0,
     3,
     0},
    {"a name may repeat in the order", {"a", "a"}, {"a"}, "nn", {"a", "a"}, {stepLine("a"), stepLine("a")}, 0, 2, 0},
    {"three parts: the third check moves on and leaves 0",
     {"a", "b"},
     {"a", "b"},
     "n3cc",
     {"a"},
     {stepLine("a")},
     0,
     1,
     1},
    {"three parts, third check", {"a", "b"}, {"a", "b"}, "n3ccc", {"a", "b"}, {stepLine("a"), stepLine("b")}, 0, 2, 0},
    {"no parts set: the first check moves on", {"a", "b"}, {"a", "b"}, "c", {"a"}, {stepLine("a")}, 0, 1, 0},
    {"checks past the end reach the over callback", {"a"}, {"a"}, "cc", {"a"}, {stepLine("a"), kOver}, 1, 0, 0},
};

}  // namespace

TEST_F(MakeBaseSceneTest, StepMachineTable) {
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.title);
        layer->ran.clear();
        layer->_stepMap.clear();
        layer->_stepIndex = 0;
        layer->_stepPartsLeft = 0;
        layer->_stepNames = c.names;
        for (const auto& name : c.registered) layer->addStep(name);
        int overCalls = 0;
        layer->_stepsOverCallback = [&overCalls] { ++overCalls; };
        host.clearLog();
        for (char op : c.calls) {
            if (op == 'n') layer->showNextStep();
            else if (op == 'c') layer->checkNextStep();
            else layer->_stepPartsLeft = op - '0';
        }
        EXPECT_EQ(layer->ran, c.ran);
        EXPECT_EQ(host.logLines(), c.log);
        EXPECT_EQ(overCalls, c.overCalls);
        EXPECT_EQ(layer->_stepIndex, c.finalIndex);
        EXPECT_EQ(layer->_stepPartsLeft, c.finalPartsLeft);
    }
}

TEST_F(MakeBaseSceneTest, FirstInsertionOfANameWins) {
    layer->addStep("stepMix", "first");
    layer->addStep("stepMix", "second");
    layer->_stepNames = {"stepMix"};
    layer->showNextStep();
    EXPECT_EQ(layer->ran, (std::vector<std::string>{"first"}));
}

// A step that moves on by itself runs the next one inside its own call; each line is written when
// its step returns, so the inner step's line comes first.
TEST_F(MakeBaseSceneTest, StepThatShowsTheNextStepRunsItAtOnce) {
    layer->_stepNames = {"stepAddIngredients1", "stepMix"};
    layer->_stepMap.insert({"stepAddIngredients1", [this] {
                                layer->ran.push_back("first");
                                layer->showNextStep();
                                layer->ran.push_back("first done");
                            }});
    layer->addStep("stepMix");
    layer->showNextStep();
    EXPECT_EQ(layer->ran, (std::vector<std::string>{"first", "stepMix", "first done"}));
    EXPECT_EQ(host.logLines(),
              (std::vector<std::string>{stepLine("stepMix"), stepLine("stepAddIngredients1")}));
    EXPECT_EQ(layer->_stepIndex, 2);
}

// The over callback that init installs shows the next button (it grows from scale 0).
TEST_F(MakeBaseSceneTest, DefaultOverCallbackShowsTheNextButton) {
    ASSERT_NE(layer->_nextButton, nullptr);
    EXPECT_FLOAT_EQ(layer->_nextButton->getScale(), 0.f);
    layer->showNextStep();
    EXPECT_TRUE(host.logContains(kOver));
    EXPECT_EQ(layer->_stepIndex, 0);
    host.advance(0.5 + TestHost::kFrame);  // the grow's first step counts 0
    EXPECT_FLOAT_EQ(layer->_nextButton->getScale(), 1.f);
}

// A negative index counts as past the end (compared unsigned).
TEST_F(MakeBaseSceneTest, NegativeIndexIsPastTheEnd) {
    layer->_stepNames = {"a"};
    layer->addStep("a");
    layer->_stepIndex = -1;
    int overCalls = 0;
    layer->_stepsOverCallback = [&overCalls] { ++overCalls; };
    layer->showNextStep();
    EXPECT_EQ(overCalls, 1);
    EXPECT_TRUE(layer->ran.empty());
    EXPECT_EQ(layer->_stepIndex, 0);
}

// A screen as the make screens build one: a two-part step whose parts finish on taps of two
// buttons (each hands a bound checkNextStep on), a last step, then the next button, whose tap
// leads on through _nextCallback.
TEST_F(MakeBaseSceneTest, ScreenDrivenByTaps) {
    std::vector<ui::Button*> parts;
    layer->_stepNames = {"stepAddIngredients1", "stepMix"};
    layer->_stepMap.insert({"stepAddIngredients1", [this, &parts] {
                                layer->_stepPartsLeft = 2;
                                for (float x : {200.f, 440.f}) {
                                    auto* b = ui::Button::create("ui/tap/reset_btn.png");
                                    b->setPosition(Point(x, 400.f));
                                    b->addClickEventListener([this, b](Ref*) {
                                        b->setVisible(false);
                                        layer->checkNextStep();
                                    });
                                    layer->addToContentLayer(b, 1);
                                    parts.push_back(b);
                                }
                            }});
    layer->_stepMap.insert({"stepMix", [this] { layer->showNextStep(); }});
    int nextTaps = 0;
    layer->_nextCallback = [&nextTaps] { ++nextTaps; };

    layer->showNextStep();
    ASSERT_EQ(parts.size(), 2u);
    host.tap(Point(200.f, 400.f));
    EXPECT_EQ(layer->_stepIndex, 1) << "one part left";
    host.tap(Point(440.f, 400.f));
    EXPECT_EQ(layer->_stepIndex, 0) << "stepMix ran, then the over callback";
    EXPECT_EQ(host.logLines(), (std::vector<std::string>{stepLine("stepAddIngredients1"), kOver,
                                                         stepLine("stepMix")}));
    host.advance(0.6);
    host.tap(Point(585.f, 905.f));
    EXPECT_EQ(nextTaps, 1);
}
