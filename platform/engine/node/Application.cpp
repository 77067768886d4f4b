/*
 * Tracks the current application object and supplies its default hooks: background and foreground
 * changes go to the director's loop, and URLs are logged, recorded and passed to a process-wide
 * opener. The opener lives apart from the instance, so replacing the application keeps it.
 */
#include "engine/node/Application.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"

namespace eng {

namespace {
Application* s_application = nullptr;

Application::UrlOpener& urlOpener() {
    static auto* opener = new Application::UrlOpener();  // used after static destructors
    return *opener;
}
}  // namespace

Application::Application() {
    if (s_application) log("Application: a second instance replaces the first");
    s_application = this;
}

Application::~Application() {
    // A replaced instance that dies later must not unregister its successor.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() { return s_application; }

void Application::onEnterBackground() { Director::getInstance()->stopLoop(); }

void Application::onEnterForeground() { Director::getInstance()->startLoop(); }

void Application::openUrl(const std::string& url) {
    log("openUrl: %s", url.c_str());
    _openedUrls.push_back(url);
    // An empty opener tests false, and the URL is then only recorded.
    if (const UrlOpener& opener = urlOpener()) {
        std::string error;
        if (!opener(url, error)) log("openUrl: could not open %s: %s", url.c_str(), error.c_str());
    }
}

void Application::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
    // Assigning nullptr empties the function but keeps its holder.
    ResetRegistry::add("eng::Application URL opener", [] { urlOpener() = nullptr; });
}

bool Application::hasUrlOpener() { return static_cast<bool>(urlOpener()); }

}  // namespace eng
