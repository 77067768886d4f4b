// The pictures against the layouts that place them: the title screen and the corner buttons of the
// make screens are built by the test host at three screen sizes, and the world boxes of what a
// child can tap must not overlap (a tap meant for one thing must never reach another). The rate-us
// panel keeps its stars and buttons inside its inner border.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ContentSupport.h"
#include "core/GameApplication.h"
#include "core/MainScene.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorMoreGameButton.h"
#include "scene/baseScene/ESMakeBaseScene.h"
#include "screens/HomeScene.h"
#include "screens/ShareBaseScene.h"
#include "screens/RateUsNode.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

struct Box {
    std::string what;
    Rect rect;
};

Rect worldBox(const Node* node) {
    const Size s = node->getStoredContentSize();
    return node->getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

// The more-games button takes touches on its picture.
Rect tapBox(const Node* node) {
    if (auto* more = dynamic_cast<const QorMoreGameButton*>(node)) return worldBox(more->getPicture());
    return worldBox(node);
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.getMinX() << ".." << r.getMaxX() << " x " << r.getMinY() << ".." << r.getMaxY() << ")";
    return s.str();
}

// Every pair of boxes is disjoint; touching edges are allowed.
void expectApart(const std::vector<Box>& boxes) {
    constexpr float kTolerance = 0.01f;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Rect& a = boxes[i].rect;
            const Rect& b = boxes[j].rect;
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            EXPECT_FALSE(w > kTolerance && h > kTolerance)
                << boxes[i].what << " " << describe(a) << " and " << boxes[j].what << " " << describe(b)
                << " overlap by " << w << " x " << h;
        }
}

struct ScreenSize {
    const char* name;
    float w, h;
};

void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }

class Layout : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        if (!FileUtils::fileExistsOnDisk(contentDir() + "/res/start/start_bg.png"))
            GTEST_SKIP() << "no generated content in " << contentDir();
        prepare();
    }

    static std::string contentDir() {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        return env && *env ? env : DOVRIN_CONTENT_DIR;
    }

    // The generated content under the game's search paths, and the design canvas fitted to the
    // screen as the program does at start.
    void prepare() {
        FileUtils::getInstance()->setResourceRoot(contentDir());
        FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
        AudioRecording::install(false);
        Director::getInstance()->getOpenGLView()->setFrameSize(Size(GetParam().w, GetParam().h));
        CMVisibleRect::setupVisibleRect(640, 960);
    }

    void run(Layer* layer) {
        Scene* scene = Scene::create();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    TestHost host;
};

// The title screen once everything has come to rest. The play button pulses to 1.15 for ever, so
// its box is the union over a whole pulse.
TEST_P(Layout, TitleScreenThingsLeaveEachOtherRoom) {
    auto* home = HomeScene::create();
    ASSERT_NE(home, nullptr);
    run(home);
    host.advance(2.5);  // the logo has dropped, the play button has rolled in

    Node* play = home->getUILayer()->getChildByTag(8);
    ASSERT_NE(play, nullptr);
    Rect playBox = worldBox(play);
    for (int frame = 0; frame < 100; ++frame) {  // 1.6 s: one pulse
        host.step();
        playBox = unite(playBox, worldBox(play));
    }
    EXPECT_GT(playBox.size.width, worldBox(play).size.width * 1.1f) << "the pulse was sampled";

    std::vector<Box> tappable = {{"play button", playBox}};
    const std::pair<int, const char*> desserts[] = {{0, "cake pop"}, {1, "slushy"}, {2, "cupcake"}};
    for (const auto& [tag, what] : desserts) {
        Node* n = home->getContentLayer()->getChildByTag(tag);
        ASSERT_NE(n, nullptr) << what;
        tappable.push_back({what, worldBox(n)});
    }
    for (const auto& [tag, what] : {std::pair<int, const char*>{11, "rate-us button"}, {12, "privacy button"}}) {
        Node* n = home->getUILayer()->getChildByTag(tag);
        ASSERT_NE(n, nullptr) << what;
        tappable.push_back({what, worldBox(n)});
    }
    QorMoreGameButton* more = nullptr;
    std::function<void(Node*)> find = [&](Node* n) {
        if (auto* m = dynamic_cast<QorMoreGameButton*>(n)) more = m;
        for (Node* c : n->getChildren()) find(c);
    };
    find(home);
    ASSERT_NE(more, nullptr);
    tappable.push_back({"more-games button", tapBox(more)});

    const Rect visible = CMVisibleRect::getVisibleRect();
    for (const Box& b : tappable) {
        SCOPED_TRACE(b.what);
        EXPECT_GE(b.rect.getMinX(), visible.getMinX() - 0.5f);
        EXPECT_LE(b.rect.getMaxX(), visible.getMaxX() + 0.5f);
    }

    // The logo takes no taps, but nothing may hide it and it may hide nothing.
    Node* logo = home->getUILayer()->getChildByTag(0);
    ASSERT_NE(logo, nullptr);
    tappable.push_back({"logo", worldBox(logo)});
    expectApart(tappable);
}

// Every registered make screen: the corner buttons (home, next once shown, more games) and any
// other button of the interface layer.
TEST_P(Layout, MakeScreenCornerButtonsDoNotOverlap) {
    int screens = 0;
    for (const auto& [name, creator] : *MainScene::sceneCreates) {
        SCOPED_TRACE(name);
        Layer* layer = creator();
        auto* make = dynamic_cast<ESMakeBaseScene*>(layer);
        if (!make || !make->_homeButton || !make->_nextButton || dynamic_cast<HomeScene*>(layer)) continue;
        ++screens;
        run(make);
        // A final screen never shows the next button: its make-another button stands there.
        if (!dynamic_cast<ShareBaseScene*>(layer)) make->showNextButton();
        host.advance(1.0);

        std::vector<Box> buttons;
        for (Node* n : make->getUILayer()->getChildren()) {
            if (!n->isVisible()) continue;
            if (n == make->_homeButton) {
                buttons.push_back({"home button", tapBox(n)});
            } else if (n == make->_nextButton) {
                buttons.push_back({"next button", tapBox(n)});
            } else if (dynamic_cast<QorMoreGameButton*>(n)) {
                buttons.push_back({"more-games button", tapBox(n)});
            } else if (dynamic_cast<ui::Button*>(n)) {
                buttons.push_back({"button " + n->getName(), tapBox(n)});
            }
        }
        EXPECT_GE(buttons.size(), 3u);
        expectApart(buttons);
        host.resetAll();
        prepare();
    }
    EXPECT_GT(screens, 0);
}

// The rate-us panel's card is drawn with a dashed inner border a tenth of its smaller side inside its
// edge; the stars (the yellow of the picture) and both buttons stay inside that border.
TEST_P(Layout, RateUsPanelKeepsItsStarsAndButtonsInsideTheInnerBorder) {
    const std::string picture = "ui/editor_public/ratus/panel.png";
    content::Image panel;
    std::string error;
    ASSERT_TRUE(content::loadPng(content::contentRoot() / picture, panel, error)) << error;
    const int inset = std::min(panel.w, panel.h) / 10;
    int yellow = 0;
    for (int y = 0; y < panel.h; ++y)
        for (int x = 0; x < panel.w; ++x) {
            const uint8_t* p = panel.px(x, y);
            if (p[3] < 128 || !(p[0] > 200 && p[1] > 150 && p[2] < 120)) continue;
            ++yellow;
            EXPECT_TRUE(x > inset && x < panel.w - inset && y > inset && y < panel.h - inset)
                << "a star pixel at (" << x << ", " << y << ") is on or outside the inner border";
            if (::testing::Test::HasFailure()) return;
        }
    EXPECT_GT(yellow, 1000) << "the stars are drawn";

    RateUsNode* rateUs = RateUsNode::create();
    ASSERT_NE(rateUs, nullptr);
    auto* layer = Layer::create();
    layer->addChild(rateUs);
    run(layer);
    host.advance(1.0);  // the "show" animation has ended
    Node* card = TestHost::findByName(rateUs, "bg");
    ASSERT_NE(card, nullptr);
    Rect inner = worldBox(card);
    const float border = std::min(inner.size.width, inner.size.height) / 10;
    inner = Rect(inner.getMinX() + border, inner.getMinY() + border, inner.size.width - 2 * border,
                 inner.size.height - 2 * border);
    for (const char* name : {RateUsNode::kRateButton, RateUsNode::kCancelButton}) {
        Node* button = TestHost::findByName(rateUs, name);
        ASSERT_NE(button, nullptr) << name;
        const Rect b = tapBox(button);
        EXPECT_TRUE(b.getMinX() >= inner.getMinX() && b.getMaxX() <= inner.getMaxX() &&
                    b.getMinY() >= inner.getMinY() && b.getMaxY() <= inner.getMaxY())
            << name << " " << describe(b) << " crosses the inner border " << describe(inner);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(ScreenSize{"Phone640x960", 640, 960}, ScreenSize{"Tablet768x1024", 768, 1024},
                                           ScreenSize{"Tall1080x1920", 1080, 1920}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) { return std::string(i.param.name); });

}  // namespace
