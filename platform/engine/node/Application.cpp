#include "engine/node/Application.h"

#include "engine/base/Log.h"
#include "engine/node/Director.h"

namespace eng {

namespace {
Application* s_application = nullptr;
}  // namespace

Application::Application() {
    if (s_application) log("Application: a second instance replaces the first");
    s_application = this;
}

Application::~Application() {
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() { return s_application; }

void Application::onEnterBackground() { Director::getInstance()->stopLoop(); }

void Application::onEnterForeground() { Director::getInstance()->startLoop(); }

void Application::openUrl(const std::string& url) {
    log("openUrl: %s", url.c_str());
    _openedUrls.push_back(url);
}

}  // namespace eng
