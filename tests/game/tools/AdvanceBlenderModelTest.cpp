// The blender model: its pictures under the folder prefix and its three states.
#include <set>
#include <string>

#include "game/tools/MixBakeFixture.h"
#include "testing/Pixels.h"
#include "tools/AdvanceBlenderModel.h"

namespace eng {
namespace {

// Steps a blender model through its stopped, turning-in and turning-out states and checks the
// pictures its blade and flour sprites show. The set-up writes plain pictures under the names the
// model loads, so the checks rest on paths and not on artwork. picturesOver() gathers the path
// shown on each stepped frame, and blades() builds the set of three that a spin should give.
class BlenderModelTest : public MixBakeTest {
protected:
    void SetUp() override {
        MixBakeTest::SetUp();
        // A skip in the base set-up returns from that function only, so without this check the
        // code below would still run in a skipped test.
        if (IsSkipped()) return;
        host.useTempResourceRoot();
        for (const char* name : {"blend/blender.png", "blend/blender1_0.png", "blend/yellow_flour1.png",
                                 "blend/blender1.png", "blend/blender2.png", "blend/blender3.png",
                                 "blend/blender2_0.png", "blend/blender3_0.png"})
            testing::writeSolidPicture(host, name, 40, 60, Color4B(90, 90, 200, 255));
        for (int n = 1; n <= 4; ++n)
            testing::writeSolidPicture(host, "donut/make/tool/blender/yellow_flour" + std::to_string(n) + ".png", 20,
                                       20, Color4B(240, 220, 90, 255));
    }
    // The pictures the sprite shows over the seconds.
    std::set<std::string> picturesOver(const Sprite* s, double seconds) {
        // The picture on show before the first step counts too, so a caller that has just switched
        // state gets the old picture in the set unless it steps once first.
        std::set<std::string> seen{pictureOf(s)};
        for (double t = 0; t < seconds; t += TestHost::kFrame) {
            host.step();
            seen.insert(pictureOf(s));
        }
        return seen;
    }
    // The suffix picks the series: "_0.png" gives blender1_0 to blender3_0, and ".png" gives
    // blender1 to blender3. The paths are full ones under the current host's temporary directory.
    static std::set<std::string> blades(const std::string& suffix) {
        std::set<std::string> out;
        for (int n = 1; n <= 3; ++n) out.insert(testing::TestHost::current()->tempDir() + "res/blend/blender" +
                                                std::to_string(n) + suffix);
        return out;
    }
};

TEST_F(BlenderModelTest, TheModelTurnsInWithFlourTurnsOutWithoutAndStopsOnItsCurrentPicture) {
    AdvanceBlenderModel* model = AdvanceBlenderModel::create("blend/");
    ASSERT_NE(model, nullptr);
    scene->addChild(model);
    EXPECT_FLOAT_EQ(model->getScale(), 1.1f);
    EXPECT_TRUE(shows(model->getBody(), "blend/blender.png"));
    EXPECT_EQ(model->getBody()->getPosition(), Point(12, 0));
    EXPECT_TRUE(shows(model->getBlade(), "blend/blender1_0.png"));
    Sprite* flour = model->getFlour();
    EXPECT_EQ(flour->getParent(), model->getBody());
    EXPECT_EQ(flour->getPosition(), Point(62, 0));
    EXPECT_FALSE(flour->isVisible());
    EXPECT_NE(flour->getActionByTag(AdvanceBlenderModel::kAnimationTag), nullptr) << "the flour turns, hidden";
    EXPECT_TRUE(shows(flour, "donut/make/tool/blender/yellow_flour1.png"));
    EXPECT_EQ(model->getStatus(), kAdvanceBlenderStopped);

    model->setStatus(kAdvanceBlenderTurningIn);
    EXPECT_TRUE(flour->isVisible());
    EXPECT_EQ(picturesOver(model->getBlade(), 0.5), blades("_0.png"));
    // Four different pictures within 0.7 s means that the whole flour series, yellow_flour1 to
    // yellow_flour4, came round.
    EXPECT_EQ(picturesOver(flour, 0.7).size(), 4u);

    // The same state again does not restart the blades.
    host.advance(0.2);
    const std::string mid = pictureOf(model->getBlade());
    // The action's address is kept so that the check after the repeated setStatus() can tell the
    // same running spin from a new one that happens to show the same picture.
    const Action* running = model->getBlade()->getActionByTag(AdvanceBlenderModel::kAnimationTag);
    model->setStatus(kAdvanceBlenderTurningIn);
    EXPECT_EQ(model->getBlade()->getActionByTag(AdvanceBlenderModel::kAnimationTag), running);
    EXPECT_EQ(pictureOf(model->getBlade()), mid);

    model->setStatus(kAdvanceBlenderTurningOut);
    EXPECT_FALSE(flour->isVisible());
    // A count of one shows that the new spin replaced the old. Two spins on one sprite would both
    // set its picture, and the two series would mix.
    EXPECT_EQ(model->getBlade()->getNumberOfRunningActions(), 1u) << "the earlier spin is stopped";
    // This step lets the new spin put up its first picture. picturesOver() records the current
    // picture before it steps, so one left from the "_0" series would spoil the set.
    host.step();
    EXPECT_EQ(picturesOver(model->getBlade(), 0.5), blades(".png"));

    host.advance(0.1);
    model->setStatus(kAdvanceBlenderStopped);
    // The picture is read after the stop and must be the only one seen in the next half second,
    // whichever blade the spin had reached.
    const std::string stopped = pictureOf(model->getBlade());
    EXPECT_EQ(picturesOver(model->getBlade(), 0.5), std::set<std::string>{stopped});
    EXPECT_FALSE(flour->isVisible());
}

TEST_F(BlenderModelTest, MissingPicturesAreLoggedAndTheModelStillSwitches) {
    // Clearing first ties the message found below to this create() call and not to the set-up.
    host.clearLog();
    AdvanceBlenderModel* model = AdvanceBlenderModel::create("nowhere/");
    ASSERT_NE(model, nullptr);
    scene->addChild(model);
    EXPECT_TRUE(host.logContains("nowhere/blender.png"));
    model->setStatus(kAdvanceBlenderTurningIn);
    host.advance(0.5);
    model->setStatus(kAdvanceBlenderStopped);
    // The blade sprite exists even though its pictures do not, and stopping leaves no action
    // running on it.
    EXPECT_EQ(model->getBlade()->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace eng
