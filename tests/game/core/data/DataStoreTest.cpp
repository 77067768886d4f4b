// The data store: whole-record reads and writes, defaults, the cupcake colours, the slushy paths,
// the saved slushy picture and the stored settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ESDataManager.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

using Store = ESDataManager;

// Checks the data store through its getters, its setters and the names and paths it derives.
// Records travel as whole values, so a test changes a field by getting a copy, editing it and
// setting it back, and the slushy paths follow the record last set. State has two life spans: the
// step reached lives in the store instance, while the first-animation mark, the unlocked steps and
// the coins go through Settings and outlast it. newRun() is what tells the two apart.
Store* store() { return SingleTon<ESDataManager>::getInstance(); }

// A new run of the program: the store and the in-memory settings are gone, the files stay.
void newRun() {
    // Both have to go. If only the store were destroyed, Settings could still answer from memory,
    // and a value that never reached its file would look stored. Pointers to the store fetched
    // earlier are no longer good after this.
    SingleTon<ESDataManager>::destroyInstance();
    Settings::resetForTesting();
}

class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        // Building the store reads this table. The one row is a sound one, 3 pieces with 2 cut
        // points, so the read logs nothing and tests can expect an empty log.
        host.writeResource(ESDataManager::kCutConfigPath, "id,fruit,cuts\r\n1,apple,3,37,120,-37,120\r\n");
    }
    TestHost host;
};

TEST_F(DataStoreTest, RecordsStartWithTheirDefaults) {
    Store* s = store();

    Store::_soda soda = s->getSodaFood();
    EXPECT_EQ(soda.cupIndex, 12);
    EXPECT_EQ(soda.creamIndex, -1);
    EXPECT_EQ(soda.spareValue, 1);
    EXPECT_EQ(soda.fruitIds, (std::vector<int>{1, 2, 3, 4, 5, 8}));  // the store's own fruit list
    EXPECT_EQ(soda.crushedPieceIds, std::vector<int>{1});
    EXPECT_EQ(soda.juiceColorIndex, 1);
    EXPECT_EQ(soda.iceShapeIndex, 3);
    EXPECT_EQ(soda.strawIndex, -1);
    EXPECT_TRUE(soda.spareFlag);
    // A record made outside the store lists every fruit.
    EXPECT_EQ(Store::_soda().fruitIds.size(), 15u);
    EXPECT_EQ(Store::_soda().fruitIds.front(), 1);
    EXPECT_EQ(Store::_soda().fruitIds.back(), 15);

    Store::_dovrincakepop pop = s->getDovrincakepopFood();
    EXPECT_EQ(pop.colors, (std::vector<int>{2, 10, 11, 12}));
    EXPECT_EQ(pop.stickIndex, 1);
    EXPECT_EQ(pop.chocolateIndex, 1);
    EXPECT_TRUE(pop.spareFlag);

    Store::_dovrincupcake cup = s->getDovrincupcakeFood();
    EXPECT_TRUE(cup.colors.empty());
    EXPECT_EQ(cup.cupIndex, 1);
    EXPECT_EQ(cup.toppingIndex, 1);
    EXPECT_TRUE(cup.spareFlag);

    EXPECT_EQ(s->getCurrentFood(), Store::kFoodCakePop);
    // Pins the number behind the name, so that a reordered enum is noticed.
    EXPECT_EQ(static_cast<int>(Store::kFoodCupcake), 1);
    EXPECT_EQ(s->getAdsCount(), 0);
    EXPECT_TRUE(s->getShowRate());
    EXPECT_EQ(s->getNextStep(), 0);

    const Store::_cottonCandy cotton = s->getCottonCandyFood();
    EXPECT_EQ(cotton.value1, 1);
    EXPECT_EQ(cotton.value2, 3);
    EXPECT_EQ(cotton.value3, 1);
    EXPECT_FALSE(cotton.flag1);
    EXPECT_TRUE(cotton.flag2);
    const Store::_texasPizza pizza = s->getTexasPizzaFood();
    EXPECT_EQ(pizza.value1, 1);
    EXPECT_EQ(pizza.value2, 1);
    EXPECT_EQ(pizza.value3, -1);
    EXPECT_EQ(pizza.value4, -1);
    EXPECT_EQ(pizza.point1, Point(0, 0));
    EXPECT_TRUE(pizza.flag);
    EXPECT_EQ(s->getPizzaconeFood().value1, -1);
    EXPECT_EQ(s->getCorndogFood().value2, -1);
    EXPECT_EQ(s->getPopcornFood().value3, 1);
}

// Copying is tried in both directions: an edit after a get must not reach the store, and neither
// must an edit after a set. Otherwise the lists inside a record would be shared between the caller
// and the store.
TEST_F(DataStoreTest, GetHandsOutACopyAndSetReplacesTheWholeRecord) {
    Store* s = store();
    ASSERT_EQ(store(), s);  // one instance

    Store::_soda soda = s->getSodaFood();
    soda.strawIndex = 4;
    soda.fruitIds.push_back(11);
    EXPECT_EQ(s->getSodaFood().strawIndex, -1) << "a changed copy is not seen before it is set";
    EXPECT_EQ(s->getSodaFood().fruitIds.size(), 6u);

    // Lists of other lengths replace the stored ones whole, and values are kept unchecked.
    soda.fruitIds = {14};
    soda.crushedPieceIds = {1, 1, 1};
    soda.cupIndex = 999;
    s->setSodaFood(soda);
    soda.fruitIds.push_back(3);  // the store keeps its own copy
    const Store::_soda stored = s->getSodaFood();
    EXPECT_EQ(stored.fruitIds, std::vector<int>{14});
    EXPECT_EQ(stored.crushedPieceIds.size(), 3u);
    EXPECT_EQ(stored.cupIndex, 999);
    EXPECT_EQ(stored.strawIndex, 4);

    Store::_dovrincakepop pop = s->getDovrincakepopFood();
    pop.colors = {5};
    // No range is applied to record fields: -7 must come back as it went in, like the cup index
    // 999 above.
    pop.stickIndex = -7;
    s->setDovrincakepopFood(pop);
    EXPECT_EQ(s->getDovrincakepopFood(), pop);

    Store::_dovrincupcake cup = s->getDovrincupcakeFood();
    cup.colors = {3, 4, 5, 6};
    cup.toppingIndex = 12;
    s->setDovrincupcakeFood(cup);
    cup.colors.clear();
    EXPECT_EQ(s->getDovrincupcakeFood().colors, (std::vector<int>{3, 4, 5, 6}));

    s->setCurrentFood(Store::kFoodCupcake);
    s->setShowRate(false);
    s->setAdsCount(3);
    EXPECT_EQ(s->getCurrentFood(), Store::kFoodCupcake);
    EXPECT_FALSE(s->getShowRate());
    EXPECT_EQ(s->getAdsCount(), 3);
    EXPECT_EQ(s->getSodaFood(), stored) << "scalars leave the records alone";
}

TEST_F(DataStoreTest, CupcakeColoursAreFilledOnlyWhenEmpty) {
    // The script fixes the next three draws, so the colours must appear in drawing order, one draw
    // for each.
    Random::script(Random::Stream::UniformInt, {12, 1, 7});
    store()->initDovrinCupcakeColor();
    EXPECT_EQ(store()->getDovrincupcakeFood().colors, (std::vector<int>{12, 1, 7}));

    // A filled list stays as it is and draws nothing.
    Store::_dovrincupcake cup = store()->getDovrincupcakeFood();
    cup.colors = {4};
    store()->setDovrincupcakeFood(cup);
    // These three values are there to stay unused. Colours of 9, or fewer than three values left
    // over, would show that a filled list was drawn for after all.
    Random::script(Random::Stream::UniformInt, {9, 9, 9});
    store()->initDovrinCupcakeColor();
    EXPECT_EQ(store()->getDovrincupcakeFood().colors, std::vector<int>{4});
    EXPECT_EQ(Random::scriptedLeft(Random::Stream::UniformInt), 3u);

    // Unscripted draws stay in 1..12.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::reset();  // drops the unused script
        // Forty seeds with three colours each put 120 values to the range check, and a failing
        // seed can be run again with the same draws.
        Random::seedAll(seed);
        Store::_dovrincupcake empty = store()->getDovrincupcakeFood();
        // The colours of the round before are still in the store, and a filled list is left alone,
        // so without emptying it no later round would draw anything.
        empty.colors.clear();
        store()->setDovrincupcakeFood(empty);
        store()->initDovrinCupcakeColor();
        const auto colors = store()->getDovrincupcakeFood().colors;
        ASSERT_EQ(colors.size(), 3u);
        for (int c : colors) EXPECT_TRUE(c >= 1 && c <= 12) << c;
    }
}

TEST_F(DataStoreTest, FlavourNamesAndSlushyPictureNames) {
    Store* s = store();
    EXPECT_EQ(s->getFruitCount(), 15);
    EXPECT_EQ(s->getFruitFlavorNameByIndex(0), "apple");
    EXPECT_EQ(s->getFruitFlavorNameByIndex(5), "green_apple");
    EXPECT_EQ(s->getFruitFlavorNameByIndex(14), "watermelon");
    // The current fruit is the last id in the list: 8 in the default list, and 13 in the list set
    // below.
    EXPECT_EQ(s->getCurrentFruitFlavorName(), "lime");  // default current fruit, id 8

    // The number in the file name is juiceColorIndex as it stands, 1 by default and 0 after the
    // change below.
    EXPECT_EQ(s->getJuicePath(), "res/dovrin_slushy/blender/blender1/mixture1.png");
    EXPECT_EQ(s->getJuiceCrashedPath(), (std::vector<std::string>{"res/3mix/1/crashedPiece/crashed_apple.png",
                                                                  "res/3mix/1/crashedPiece/crashed_ice.png"}));

    Store::_soda soda = s->getSodaFood();
    soda.juiceColorIndex = 0;  // flavours count from 0 once chosen
    // Only the number of pieces matters for the pictures, not the ids: three times 7 gives the
    // first three flavours, apple, avocado and banana. The ice picture is always added at the end.
    soda.crushedPieceIds = {7, 7, 7};
    soda.fruitIds = {3, 13};
    s->setSodaFood(soda);
    EXPECT_EQ(s->getJuicePath(), "res/dovrin_slushy/blender/blender1/mixture0.png");
    EXPECT_EQ(s->getJuiceCrashedPath(), (std::vector<std::string>{"res/3mix/1/crashedPiece/crashed_apple.png",
                                                                  "res/3mix/1/crashedPiece/crashed_avocado.png",
                                                                  "res/3mix/1/crashedPiece/crashed_banana.png",
                                                                  "res/3mix/1/crashedPiece/crashed_ice.png"}));
    EXPECT_EQ(s->getCurrentFruitFlavorName(), "strawberry");
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(DataStoreTest, FlavourLookupsOutOfRangeAnswerEmptyAndLog) {
    Store* s = store();
    host.clearLog();
    // There are 15 flavours with ids 0 to 14, so 15 is the first id beyond the end. Each bad id
    // must log once, which makes the count of 3 below.
    for (int id : {-1, 15, 1000}) {
        EXPECT_EQ(s->getFruitFlavorNameByIndex(id), "") << id;
    }
    EXPECT_EQ(host.countLog("Assert failed: getFruitFlavorNameByIndex: id out of range"), 3);

    Store::_soda soda = s->getSodaFood();
    // With no ids there is no last one to name, so the answer is an empty string and a log line.
    soda.fruitIds.clear();
    s->setSodaFood(soda);
    EXPECT_EQ(s->getCurrentFruitFlavorName(), "");
    EXPECT_TRUE(host.logContains("Assert failed: getCurrentFruitFlavorName: fruitIds is empty"));

    // More crushed pieces than flavours: the pictures stop at the last flavour, the ice still comes.
    soda.crushedPieceIds.assign(17, 1);
    s->setSodaFood(soda);
    const auto paths = s->getJuiceCrashedPath();
    // The 17 pieces are cut down to the 15 flavours, and the ice makes 16. The last flavour
    // therefore sits at position 14 and the ice at 15.
    ASSERT_EQ(paths.size(), 16u);
    EXPECT_EQ(paths[14], "res/3mix/1/crashedPiece/crashed_watermelon.png");
    EXPECT_EQ(paths[15], "res/3mix/1/crashedPiece/crashed_ice.png");
}

TEST_F(DataStoreTest, ResetSodaShareRemovesTheSavedPictureAndTheStraw) {
    // The stream that writes this file lives in a block of its own, so it is closed and the
    // picture is complete on disk before the store is asked to remove it.
    const std::string picture = FileUtils::getInstance()->getWritablePath() + "share_juice.png";
    { std::ofstream(picture) << "png"; }
    const std::string other = FileUtils::getInstance()->getWritablePath() + "share_dovrincupcake.png";
    { std::ofstream(other) << "png"; }

    Store::_soda soda = store()->getSodaFood();
    soda.strawIndex = 2;
    // Changed from its default so that the test can see how far the reset goes: the straw falls
    // back from 2 to -1, while the cup must keep its 5.
    soda.cupIndex = 5;
    store()->setSodaFood(soda);
    host.clearLog();

    store()->resetSodaShare();
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_TRUE(std::filesystem::exists(other)) << "only the slushy picture goes";
    EXPECT_EQ(store()->getSodaFood().strawIndex, -1);
    EXPECT_EQ(store()->getSodaFood().cupIndex, 5);

    store()->removePaint();  // nothing there any more: quietly nothing
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(DataStoreTest, FirstAnimationIsTrueExactlyOncePerInstallation) {
    // Asking has an effect: the first call answers true and stores false at the same time. A call
    // made just to look would use up the one true answer.
    EXPECT_TRUE(store()->getIsFirstAnimation());
    EXPECT_FALSE(store()->getIsFirstAnimation());
    // Storage is tried in two ways, first by making the same Settings object read again and then,
    // in newRun(), by dropping it altogether.
    Settings::getInstance()->reload();
    EXPECT_FALSE(store()->getIsFirstAnimation());
    newRun();
    EXPECT_FALSE(store()->getIsFirstAnimation()) << "the false was stored";
    // The default passed here is true, so a false can come only from a value stored under this
    // key.
    EXPECT_FALSE(Settings::getInstance()->getBool("FirstAnimation", true));
}

TEST_F(DataStoreTest, SlushyStepsUnlockAndStay) {
    struct Case {
        int step;
        bool unlockedOnNewInstall;
    };
    // Steps at or below 0 are open from the start, and each later one stays locked until it is
    // set.
    for (const Case& c : {Case{-5, true}, Case{0, true}, Case{1, false}, Case{2, false}, Case{9, false}}) {
        EXPECT_EQ(store()->getSodaStepUnlocked(c.step), c.unlockedOnNewInstall) << "step " << c.step;
    }

    store()->setSodaStepUnlocked(-3);  // taken as step 0
    // The key is "step" followed by the number after negative steps have been raised to 0, so -3
    // is stored under "step0" and leaves no key of its own.
    EXPECT_TRUE(Settings::getInstance()->hasKey("step0"));
    EXPECT_FALSE(Settings::getInstance()->hasKey("step-3"));

    // This call does two things: it remembers the step in the store and unlocks it. Only that step
    // is opened; going straight to 2 leaves 1 locked.
    store()->setNextStep(2);
    EXPECT_EQ(store()->getNextStep(), 2);
    EXPECT_TRUE(store()->getSodaStepUnlocked(2));
    EXPECT_FALSE(store()->getSodaStepUnlocked(1));
    EXPECT_FALSE(store()->getSodaStepUnlocked(3));

    newRun();
    // Here the two effects part: a fresh store begins at step 0 again, while the unlock is read
    // back from the settings.
    EXPECT_EQ(store()->getNextStep(), 0) << "the step reached is not stored";
    EXPECT_TRUE(store()->getSodaStepUnlocked(2)) << "the unlock is";
}

TEST_F(DataStoreTest, CoinNumberIsStored) {
    EXPECT_EQ(store()->getCoinNumber(), 0);
    store()->setCoinNumber(42);
    EXPECT_EQ(store()->getCoinNumber(), 42);
    newRun();
    EXPECT_EQ(store()->getCoinNumber(), 42);
    // Coins have no lower limit; a negative number is stored and returned unchanged.
    store()->setCoinNumber(-1);
    EXPECT_EQ(store()->getCoinNumber(), -1);
}

}  // namespace
