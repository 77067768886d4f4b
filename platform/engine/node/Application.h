// The application: the hooks the platform calls on the main loop. The game derives one class and
// makes one instance; constructing it registers it as Application::getInstance().
//
// How a game plugs into the program that runs it:
// - The application: the game defines
//       eng::Application* createGameApplication() { return new GameApplication(); }
//   in any of its sources. The program calls it once at start; while no game source defines it,
//   the program runs a built-in application whose launch shows an empty first scene.
// - The developer scene list: screens register a creator under their class name, before main runs
//   (a static registrar object), and the program can start with that screen. A creator returns the
//   screen's layer (or a whole scene), autoreleased, or null when it could not be made.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Application;
class Node;
}  // namespace eng

// Weak: null when the game does not define it. (The game is linked as an object library, so a
// definition in any of its sources is always seen.)
eng::Application* createGameApplication() __attribute__((weak));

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

class DevSceneList {
public:
    using Creator = std::function<Node*()>;

    // The first registration of a name wins; an empty creator registers nothing. True when added.
    static bool add(const std::string& name, Creator creator) {
        if (!creator) return false;
        return entries().emplace(name, std::move(creator)).second;
    }
    // Null when the name is unknown.
    static Creator find(const std::string& name) {
        auto it = entries().find(name);
        return it == entries().end() ? Creator() : it->second;
    }
    // By name, in byte order.
    static const std::map<std::string, Creator>& all() { return entries(); }

    // Registers at load time: `static eng::DevSceneList::Registrar reg("HomeScene", [] { ... });`
    struct Registrar {
        Registrar(const std::string& name, Creator creator) { DevSceneList::add(name, std::move(creator)); }
    };

private:
    static std::map<std::string, Creator>& entries() {
        static auto* map = new std::map<std::string, Creator>();  // never freed: used before and after main
        return *map;
    }
};

}  // namespace eng
