/*
 * Keeps a table of screen creators and opens the chosen screen by name. registScene fills the
 * table, init makes a button for each entry, and touchFunc looks the tapped button's name up again
 * and puts the new layer in a fresh scene. The corner button leads from a running screen back to
 * the list.
 */
#include "core/MainScene.h"

#include "core/CheckMainBtn.h"
#include "engine/base/Ref.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

using namespace eng;

namespace {

constexpr const char* kCornerButtonName = "MainScene";
constexpr int kCornerButtonZOrder = 9999;
constexpr float kTitleFontSize = 30.f;
constexpr float kItemsMargin = 20.f;
constexpr float kCornerMargin = 20.f;

// Swaps the running scene for `scene` at once.
void replaceRunningScene(Scene* scene) {
    Director* director = Director::getInstance();
    // Unwinds pushed scenes first, so that none of them stays beneath the replacement.
    director->popToRootScene();
    director->replaceScene(scene);
}

}  // namespace

// Constant-initialised, so registrations from other files' static objects may run first.
MainScene::SceneMap* MainScene::sceneCreates = nullptr;

void MainScene::registScene(const std::string& name, Creator creator) {
    if (!creator) return;
    if (!sceneCreates) sceneCreates = new SceneMap();
    // emplace leaves an existing entry alone and reports false, so a repeated name never reaches
    // DevSceneList either.
    if (!sceneCreates->emplace(name, creator).second) return;
    // The desktop program opens the same screens by name.
    DevSceneList::add(name, [creator]() -> Node* { return creator(); });
}

MainScene* MainScene::create() { return createAndInit<MainScene>(); }

Scene* MainScene::createScene() {
    Scene* scene = Scene::create();
    if (MainScene* list = create()) scene->addChild(list);
    return scene;
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    // With nothing registered the layer is still valid, just without a list.
    if (!sceneCreates) return true;

    auto* list = ui::ListView::create();
    list->setContentSize(Director::getInstance()->getVisibleSize());
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    list->setItemsMargin(kItemsMargin);
    addChild(list);

    // The map iterates in key order, so the buttons are sorted by name, not by order of
    // registration.
    for (const auto& entry : *sceneCreates) {
        auto* button = ui::Button::create();
        // touchFunc searches by this name, so it must equal the map key; the title is only for
        // display.
        button->setName(entry.first);
        button->setTitleText(entry.first);
        button->setTitleFontSize(kTitleFontSize);
        list->pushBackCustomItem(button);
        button->addTouchEventListener(&MainScene::touchFunc);
    }
    return true;
}

void MainScene::goToMainScene() {
    CheckMainBtn::getInstance();
    Scene* scene = createScene();
    Director* director = Director::getInstance();
    // Replacing needs a scene that already runs, so the very first one is started instead.
    if (!director->getRunningScene())
        director->runWithScene(scene);
    else
        replaceRunningScene(scene);
}

void MainScene::touchFunc(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED || !sceneCreates) return;
    auto* widget = dynamic_cast<ui::Widget*>(sender);
    if (!widget) return;
    auto it = sceneCreates->find(widget->getName());
    if (it == sceneCreates->end()) return;
    Scene* scene = Scene::create();
    // A creator may answer null; the new scene is then shown empty.
    if (Layer* layer = it->second()) scene->addChild(layer);
    replaceRunningScene(scene);
}

void MainScene::createMainSceneBtn() {
    Scene* running = Director::getInstance()->getRunningScene();
    // The child's name marks a scene that already has the button, so repeated calls add nothing.
    if (!running || running->getChildByName(kCornerButtonName)) return;
    auto* button = ui::Button::create();
    button->setName(kCornerButtonName);
    button->setTitleText(kCornerButtonName);
    button->setTitleFontSize(kTitleFontSize);
    button->setTitleColor(Color3B(0, 0, 0));
    // Taken after the title and font size are set, because the position below depends on it.
    const Size size = button->getContentSize();
    const Size visible = Director::getInstance()->getVisibleSize();
    // The position is the button's centre with y pointing up: a 160 x 40 button in a 640 x 960
    // area goes to (100, 920), 20 points from both edges.
    button->setPosition(Point(size.width * 0.5f + kCornerMargin, visible.height - size.height * 0.5f - kCornerMargin));
    button->addTouchEventListener([](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) MainScene::goToMainScene();
    });
    running->addChild(button, kCornerButtonZOrder);
}
