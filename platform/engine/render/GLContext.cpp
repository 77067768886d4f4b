/*
 * Creates and owns a GLES 2.0 context, either through EGL without a surface or through SDL.
 * Headless contexts draw into a framebuffer object made here, windowed ones into framebuffer 0.
 * The factories record each resource as soon as they have it, and the destructor frees whatever is
 * recorded, so returning early from a half-built context leaks nothing recorded. The framebuffer
 * methods act on the context that is current, so it must be bound before they run.
 */
#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Does not own the context. It follows makeCurrent and the factories, not bindings made directly
// through EGL or SDL.
GLContext* s_current = nullptr;
// Starts at 1, so a holder can use 0 for "nothing created yet".
unsigned s_generation = 1;

// SDL reads these when it creates the window and the context, so they must be set before both.
void setSdlGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

GLContext* GLContext::current() { return s_current; }
unsigned GLContext::generation() { return s_generation; }

GLContext::~GLContext() {
    // GL names can be deleted only while their context is current. If another context was current,
    // it loses its place here and needs makeCurrent again afterwards.
    if (makeCurrent()) destroyFramebuffer();
    if (_eglDisplay) {
        EGLDisplay dpy = static_cast<EGLDisplay>(_eglDisplay);
        // EGL puts off destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_eglContext) eglDestroyContext(dpy, static_cast<EGLContext>(_eglContext));
        eglTerminate(dpy);
    }
    if (_sdlContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_sdlContext));
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlInitedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (s_current == this) s_current = nullptr;
    // Rises for contexts that failed during creation too, since dropping those also runs this
    // destructor.
    ++s_generation;
}

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height) {
    std::unique_ptr<GLContext> ctx(new GLContext());
    ctx->_headless = true;

    // 1. EGL on Mesa's surfaceless platform.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asked without a display, this lists the client extensions; EGL versions without such a list
    // return null.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && clientExt && std::string(clientExt).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
        EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, &major, &minor)) {
            ctx->_eglDisplay = dpy;
            eglBindAPI(EGL_OPENGL_ES_API);
            // Surface type 0 asks for no surface support. The default demands window support,
            // which a surfaceless display may not offer.
            const EGLint cfgAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
            EGLConfig cfg = nullptr;
            EGLint n = 0;
            eglChooseConfig(dpy, cfgAttrs, &cfg, 1, &n);
            const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
            EGLContext c = eglCreateContext(dpy, n > 0 ? cfg : nullptr, EGL_NO_CONTEXT, ctxAttrs);
            if (c != EGL_NO_CONTEXT) {
                ctx->_eglContext = c;
                if (eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
                    s_current = ctx.get();
                    ctx->_backend = "egl-surfaceless";
                    if (ctx->createFramebuffer(width, height)) return ctx;
                }
                // Undoes the EGL attempt and clears its handles. makeCurrent prefers _eglContext,
                // so a stale one would hide the SDL context made next, and the destructor would
                // free it twice.
                eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                eglDestroyContext(dpy, c);
                ctx->_eglContext = nullptr;
            }
            eglTerminate(dpy);
            ctx->_eglDisplay = nullptr;
            if (s_current == ctx.get()) s_current = nullptr;
        }
    }

    // 2. SDL2's offscreen video driver with a hidden window.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL picks its video driver during this call, so the hint has to come before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        ctx->_sdlInitedVideo = true;
        setSdlGlAttributes();
        // The window only provides something to create the context on; drawing goes to the
        // framebuffer object on this route as well.
        ctx->_window = SDL_CreateWindow("headless", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (ctx->_window) {
            ctx->_sdlContext = SDL_GL_CreateContext(ctx->_window);
            if (ctx->_sdlContext && SDL_GL_MakeCurrent(ctx->_window, ctx->_sdlContext) == 0) {
                s_current = ctx.get();
                ctx->_backend = "sdl-offscreen";
                if (ctx->createFramebuffer(width, height)) return ctx;
            }
        }
    }
    log("GL: no headless context (EGL surfaceless and SDL offscreen both failed: %s)", SDL_GetError());
    if (s_current == ctx.get()) s_current = nullptr;
    return nullptr;
}

std::unique_ptr<GLContext> GLContext::createWindowed(const std::string& title, int width, int height, bool hidden) {
    std::unique_ptr<GLContext> ctx(new GLContext());
    ctx->_headless = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GL: SDL video init failed: %s", SDL_GetError());
        return nullptr;
    }
    ctx->_sdlInitedVideo = true;
    setSdlGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    ctx->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!ctx->_window) {
        log("GL: window creation failed: %s", SDL_GetError());
        return nullptr;
    }
    ctx->_sdlContext = SDL_GL_CreateContext(ctx->_window);
    if (!ctx->_sdlContext || SDL_GL_MakeCurrent(ctx->_window, ctx->_sdlContext) != 0) {
        log("GL: GLES2 context creation failed: %s", SDL_GetError());
        return nullptr;
    }
    s_current = ctx.get();
    ctx->_backend = "sdl-window";
    // Makes each swap wait for the display's refresh, where the driver allows it.
    SDL_GL_SetSwapInterval(1);
    ctx->_fbo = 0;
    // On a high-density display the drawable can be larger than the window: 800 x 600 at scale 2
    // is 1600 x 1200 pixels. The size is therefore read back, not taken from the arguments.
    ctx->updateDrawableSize();
    return ctx;
}

// A context with no handles yet returns false and leaves s_current as it was.
bool GLContext::makeCurrent() {
    bool ok = false;
    if (_eglContext) {
        ok = eglMakeCurrent(static_cast<EGLDisplay>(_eglDisplay), EGL_NO_SURFACE, EGL_NO_SURFACE,
                            static_cast<EGLContext>(_eglContext)) == EGL_TRUE;
    } else if (_sdlContext && _window) {
        ok = SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_sdlContext)) == 0;
    }
    if (ok) s_current = this;
    return ok;
}

void GLContext::present() {
    if (!_headless && _window) {
        SDL_GL_SwapWindow(_window);
    } else {
        glFlush();
    }
}

void GLContext::updateDrawableSize() {
    if (_window && !_headless) SDL_GL_GetDrawableSize(_window, &_width, &_height);
}

// An unchanged size keeps the framebuffer and its contents. Otherwise the object is replaced and
// its name may differ, so callers read defaultFramebuffer again. This context must be current.
bool GLContext::resize(int width, int height) {
    if (!_headless) return false;
    if (width == _width && height == _height) return true;
    destroyFramebuffer();
    return createFramebuffer(width, height);
}

bool GLContext::createFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("GL: invalid framebuffer size %d x %d", width, height);
        return false;
    }
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // A BGRA colour texture where the driver offers one (the software rasteriser's fast paths
    // are written for it), else an RGBA8 renderbuffer.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool bgra = ext && std::string(ext).find("GL_EXT_texture_format_BGRA8888") != std::string::npos;
    bool attached = false;
    if (bgra) {
        glGenTextures(1, &_colorTex);
        glBindTexture(GL_TEXTURE_2D, _colorTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, which this texture does not have.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colorTex, 0);
        // Listing the extension does not prove that the texture was accepted, so the error flag
        // decides. On failure the name is deleted and zeroed, and the renderbuffer takes over.
        attached = glGetError() == GL_NO_ERROR;
        if (!attached) {
            glDeleteTextures(1, &_colorTex);
            _colorTex = 0;
        }
    }
    if (!attached) {
        glGenRenderbuffers(1, &_colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    }
    glGenRenderbuffers(1, &_depthStencilRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    // Core ES 2.0 has no combined depth-stencil attachment point, so the one packed buffer is
    // attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRb);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("GL: framebuffer incomplete (0x%x)", status);
        destroyFramebuffer();
        return false;
    }
    // The size is stored only after the completeness check, so a failed attempt never records its
    // dimensions.
    _width = width;
    _height = height;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    // New storage has undefined contents, so the first frame would otherwise start from garbage.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GLContext::destroyFramebuffer() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_colorRb) glDeleteRenderbuffers(1, &_colorRb);
    if (_colorTex) glDeleteTextures(1, &_colorTex);
    if (_depthStencilRb) glDeleteRenderbuffers(1, &_depthStencilRb);
    // Zeroed names make a second call harmless, as when the destructor runs after a failed
    // createFramebuffer.
    _fbo = _colorRb = _depthStencilRb = _colorTex = 0;
}

}  // namespace eng
