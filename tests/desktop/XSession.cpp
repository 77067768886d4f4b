/*
 * Starts an Xvfb server, connects to it as a second X client beside the program under test, and
 * drives that program's window with synthetic events. The constructor has to succeed and
 * findWindow has to return true before the input calls mean anything, because they all address the
 * window stored there. Each of them ends in a sync, so the server has processed the request when
 * the call returns, though the program may not have reacted yet.
 */
#include "XSession.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace desktop_test {

// Function pointers into libX11, filled by load(). The signatures must match Xlib's own, since the
// cast from dlsym checks nothing.
struct XSession::Xlib {
    void* lib = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*fetchName)(Display*, Window, char**) = nullptr;
    int (*free)(void*) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned int, unsigned int) = nullptr;

    bool load() {
        lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        // The target type is taken from the field itself, so adding a function takes one field and
        // one more sym call in the chain below.
        auto sym = [this](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        return sym(openDisplay, "XOpenDisplay") && sym(closeDisplay, "XCloseDisplay") &&
               sym(defaultRootWindow, "XDefaultRootWindow") && sym(queryTree, "XQueryTree") &&
               sym(fetchName, "XFetchName") && sym(free, "XFree") && sym(sendEvent, "XSendEvent") &&
               sym(sync, "XSync") && sym(keysymToKeycode, "XKeysymToKeycode") &&
               sym(setInputFocus, "XSetInputFocus") && sym(resizeWindow, "XResizeWindow");
    }
    ~Xlib() {
        if (lib) dlclose(lib);
    }
};

XSession::XSession(const TempDir& dir, int width, int height) : _x(std::make_unique<Xlib>()) {
    if (!programExists("Xvfb")) {
        _why = "Xvfb is not installed";
        return;
    }
    if (!_x->load()) {
        _why = "libX11 cannot be loaded";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        _why = "no pipe";
        return;
    }
    // Xvfb picks a free display and writes its number to the pipe once it accepts clients.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    _server.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                  dir.file(".xvfb.out"), dir.file(".xvfb.err"));
    // Without closing our copy of the write end, the read below would see no end of file if Xvfb
    // died, and would wait out the poll timeout instead.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline. Each poll waits up to
    // 10 seconds afresh.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        _why = "Xvfb did not start: " + readFile(dir.file(".xvfb.err"));
        return;
    }
    // "99\n" from the pipe becomes ":99".
    _name = ":" + number.substr(0, number.find('\n'));
    _display = _x->openDisplay(_name.c_str());
    if (!_display) _why = "cannot open display " + _name;
}

XSession::~XSession() {
    // The connection is closed while the server still runs, because Xlib's default handler for a
    // lost connection exits the process. The library itself is unloaded later, when _x is
    // destroyed.
    if (_display) _x->closeDisplay(static_cast<Display*>(_display));
    _server.kill();
}

bool XSession::findWindow(const std::string& title, double timeoutSeconds) {
    Display* d = static_cast<Display*>(_display);
    if (!d) return false;
    // Depth first from the root: a window's own name is compared before its children are searched,
    // and the first exact match ends the search. Zero means no match.
    std::function<Window(Window)> search = [&](Window w) -> Window {
        char* name = nullptr;
        if (_x->fetchName(d, w, &name) && name) {
            const bool match = title == name;
            _x->free(name);
            if (match) return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (_x->queryTree(d, w, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) found = search(children[i]);
            if (children) _x->free(children);
        }
        return found;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        _window = search(_x->defaultRootWindow(d));
        if (_window) {
            // Key events go to the focused window, and no window manager is there to assign the
            // focus.
            _x->setInputFocus(d, _window, RevertToParent, CurrentTime);
            _x->sync(d, False);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XSession::focus(bool onWindow) {
    Display* d = static_cast<Display*>(_display);
    // PointerRoot moves the focus off the window without needing another window to receive it.
    _x->setInputFocus(d, onWindow ? _window : PointerRoot, RevertToParent, CurrentTime);
    _x->sync(d, False);
}

void XSession::resize(int width, int height) {
    Display* d = static_cast<Display*>(_display);
    _x->resizeWindow(d, _window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    _x->sync(d, False);
}

void XSession::button(bool pressed, int x, int y) {
    Display* d = static_cast<Display*>(_display);
    XEvent e{};
    e.xbutton.type = pressed ? ButtonPress : ButtonRelease;
    e.xbutton.display = d;
    e.xbutton.window = _window;
    e.xbutton.root = _x->defaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    // X reports the button state as it was just before the event, so a press carries no button and
    // a release carries button 1.
    e.xbutton.state = pressed ? 0 : Button1Mask;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    _x->sendEvent(d, _window, True, pressed ? ButtonPressMask : ButtonReleaseMask, &e);
    _x->sync(d, False);
}

void XSession::press(int x, int y) {
    button(true, x, y);
    _buttonDown = true;
}

void XSession::release(int x, int y) {
    button(false, x, y);
    _buttonDown = false;
}

void XSession::moveTo(int x, int y) {
    Display* d = static_cast<Display*>(_display);
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.display = d;
    e.xmotion.window = _window;
    e.xmotion.root = _x->defaultRootWindow(d);
    e.xmotion.x = x;
    e.xmotion.y = y;
    // The held button is what tells a drag from a plain move, so press and release keep
    // _buttonDown current.
    e.xmotion.state = _buttonDown ? Button1Mask : 0;
    e.xmotion.same_screen = True;
    _x->sendEvent(d, _window, True, PointerMotionMask, &e);
    _x->sync(d, False);
}

void XSession::key(unsigned long keysym, bool pressed) {
    Display* d = static_cast<Display*>(_display);
    XEvent e{};
    e.xkey.type = pressed ? KeyPress : KeyRelease;
    e.xkey.display = d;
    e.xkey.window = _window;
    e.xkey.root = _x->defaultRootWindow(d);
    // X events carry keycodes, not symbols; the server's keyboard mapping supplies the code, and
    // the receiver translates it back.
    e.xkey.keycode = _x->keysymToKeycode(d, keysym);
    e.xkey.same_screen = True;
    _x->sendEvent(d, _window, True, pressed ? KeyPressMask : KeyReleaseMask, &e);
    _x->sync(d, False);
}

}  // namespace desktop_test
