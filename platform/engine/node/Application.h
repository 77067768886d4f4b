// The application: the hooks the platform calls on the main loop. The game derives one class and
// makes one instance; constructing it registers it as Application::getInstance().
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Bit counts of the drawing surface.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The registered instance, or null.
    static Application* getInstance();

    // Asked before the surface exists.
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    // Once, when the app has launched.
    virtual bool onLaunched() { return true; }
    // Defaults stop and restart the director's loop.
    virtual void onEnterBackground();
    virtual void onEnterForeground();
    // Default: logs "openUrl: <url>", records it and hands it to the URL opener, if one is set.
    virtual void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return _openedUrls; }

    // What really opens a URL (the desktop program's windowed runs set one; headless runs and tests
    // have none, so a URL is only recorded). It answers false, with a reason, when it could not.
    using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;
    // Process-wide; null removes it. A reset clears it.
    static void setUrlOpener(UrlOpener opener);
    static bool hasUrlOpener();

protected:
    std::vector<std::string> _openedUrls;
};

}  // namespace eng
