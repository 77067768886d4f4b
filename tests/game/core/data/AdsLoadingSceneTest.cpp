// The ad-waiting layer switches the back key's leave dialog off while it is on the stage.
#include <gtest/gtest.h>

#include "core/AdsLoadingScene.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

class AdsLoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }
    TestHost host;
    Scene* scene = nullptr;
};

TEST_F(AdsLoadingSceneTest, TheFlagIsOffWhileTheLayerIsOnTheStage) {
    EXPECT_TRUE(AdsLoadingScene::s_enableBackClick);
    EXPECT_FALSE(AdsLoadingScene::s_showAdsBg);

    AdsLoadingScene* layer = AdsLoadingScene::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getMinTime(), 0.1f);
    EXPECT_FLOAT_EQ(layer->getMaxTime(), 0.3f);
    EXPECT_TRUE(AdsLoadingScene::s_enableBackClick) << "made but not on the stage";

    scene->addChild(layer);
    EXPECT_FALSE(AdsLoadingScene::s_enableBackClick);
    host.advance(0.2);
    EXPECT_FALSE(AdsLoadingScene::s_enableBackClick);
    EXPECT_EQ(layer->getParent(), scene);

    // It removes itself after its longest wait, and the flag comes back.
    host.advance(0.2);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(AdsLoadingScene::s_enableBackClick);
}

TEST_F(AdsLoadingSceneTest, RemovingTheLayerEarlyTurnsTheFlagBackOn) {
    AdsLoadingScene* layer = AdsLoadingScene::create();
    scene->addChild(layer);
    ASSERT_FALSE(AdsLoadingScene::s_enableBackClick);
    layer->removeFromParent();
    EXPECT_TRUE(AdsLoadingScene::s_enableBackClick);
}

TEST_F(AdsLoadingSceneTest, ASceneChangeAndAResetRestoreTheFlags) {
    // A scene change with the layer still up: the layer leaves the stage with its scene.
    scene->addChild(AdsLoadingScene::create());
    ASSERT_FALSE(AdsLoadingScene::s_enableBackClick);
    Director::getInstance()->replaceScene(Scene::create());
    host.step();
    EXPECT_TRUE(AdsLoadingScene::s_enableBackClick);

    // Set by hand (as a test of a back-key handler may do): every reset restores both flags.
    for (int round = 0; round < 2; ++round) {
        AdsLoadingScene::s_enableBackClick = false;
        AdsLoadingScene::s_showAdsBg = true;
        ResetRegistry::resetAll();
        EXPECT_TRUE(AdsLoadingScene::s_enableBackClick) << round;
        EXPECT_FALSE(AdsLoadingScene::s_showAdsBg) << round;
    }
}

}  // namespace
