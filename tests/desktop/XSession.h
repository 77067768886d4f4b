// A private virtual X display (Xvfb) and a way to send it mouse and key events, for testing the
// windowed program. Xlib is loaded at run time, so the tests need no X library at link time.
#pragma once

#include <memory>
#include <string>

#include "DesktopRun.h"

namespace desktop_test {

class XSession {
public:
    // Starts Xvfb with one screen of w x h x 24; check ok().
    XSession(const TempDir& dir, int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return _display != nullptr; }
    const std::string& why() const { return _why; }
    // "DISPLAY=:N"
    std::string displayEnv() const { return "DISPLAY=" + _name; }

    // Finds the top-level window titled title (waits up to timeoutSeconds); false if none.
    bool findWindow(const std::string& title, double timeoutSeconds);
    // Gives the keyboard focus to the window, or takes it away.
    void focus(bool onWindow);
    // Resizes the window (no window manager runs, so it takes effect at once).
    void resize(int width, int height);
    // Window coordinates, top-left origin. The left button.
    void press(int x, int y);
    void moveTo(int x, int y);
    void release(int x, int y);
    // An X key symbol (XK_Escape, ...).
    void key(unsigned long keysym, bool pressed);

private:
    struct Xlib;
    void button(bool pressed, int x, int y);

    Child _server;
    std::string _name, _why;
    std::unique_ptr<Xlib> _x;
    void* _display = nullptr;
    unsigned long _window = 0;
    bool _buttonDown = false;
};

}  // namespace desktop_test
