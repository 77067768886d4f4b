// A GLES 2.0 context: headless (EGL surfaceless, or SDL2's offscreen driver) drawing into a
// framebuffer object, or an SDL2 window. Surface attributes RGBA 8-8-8-8, depth 24, stencil 8.
#pragma once

#include <memory>
#include <string>

#include "engine/render/GL.h"

struct SDL_Window;

namespace eng {

class GLContext {
public:
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // A context without a display whose default target is a w x h pixel framebuffer object
    // (RGBA8 with depth 24 / stencil 8). Tries EGL surfaceless first, then SDL2 offscreen.
    // Null (with a log line) when neither works.
    static std::unique_ptr<GLContext> createHeadless(int width, int height);
    // An SDL2 window with a GLES2 context. Null (with a log line) on failure.
    static std::unique_ptr<GLContext> createWindowed(const std::string& title, int width, int height,
                                                     bool hidden = false);

    // The context made current most recently, or null.
    static GLContext* current();
    // Increases whenever a context is destroyed; GL objects made under an older value are gone.
    static unsigned generation();

    bool makeCurrent();
    // Shows the frame in a window; flushes a headless context.
    void present();

    bool isHeadless() const { return _headless; }
    // The framebuffer the frame is drawn into (an FBO when headless, 0 for a window).
    GLuint defaultFramebuffer() const { return _fbo; }
    // Framebuffer size in pixels.
    int width() const { return _width; }
    int height() const { return _height; }
    // Headless only: changes the size of the default framebuffer (contents become undefined).
    bool resize(int width, int height);
    // Windowed: re-reads the drawable size after the window changed.
    void updateDrawableSize();
    SDL_Window* window() const { return _window; }
    // "egl-surfaceless", "sdl-offscreen" or "sdl-window".
    const std::string& backend() const { return _backend; }

private:
    GLContext() = default;
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    bool _headless = true;
    std::string _backend;
    int _width = 0, _height = 0;
    GLuint _fbo = 0, _colorRb = 0, _depthStencilRb = 0, _colorTex = 0;

    // EGL
    void* _eglDisplay = nullptr;
    void* _eglContext = nullptr;
    // SDL
    SDL_Window* _window = nullptr;
    void* _sdlContext = nullptr;
    bool _sdlInitedVideo = false;
};

}  // namespace eng
