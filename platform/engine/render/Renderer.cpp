/*
 * Collects textured triangles into batches and draws them with GL into a stack of targets. Each
 * submission is transformed to clip space on the CPU and appended to _vertices and _indices;
 * beginBatch() starts a new batch when texture, blending, program or threshold change, and flush()
 * issues the draw call. Target, stencil and scissor changes flush first, because pending vertices
 * belong to the state they were submitted under. renderFrame() resets the bottom target, visits
 * the scene, runs queued work and presents. The newest Renderer is the one that current() and the
 * Director hooks use.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

// Vertex colours are premultiplied by vertexColor(), so the source factor is GL_ONE; a factor of
// GL_SRC_ALPHA would apply alpha a second time.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

namespace {

// Each nesting level owns one bit of an 8 bit stencil buffer.
constexpr int kMaxStencilLevels = 8;
// Indices are 16 bit, so the highest usable vertex is 65535. This limit is a multiple of 4, so a
// full batch holds exactly 16383 quads.
constexpr size_t kMaxBatchVertices = 65532;

Renderer* s_current = nullptr;

// Positions arrive in clip space already. With no matrix uniform, nodes with different transforms
// can share one draw call.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Fragment shaders in OpenGL ES have no default float precision, and high precision is optional
// there.
const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

const char* kFragmentHeader = R"(
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_tex;
)";

const char* kFragmentNormal = R"(
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }
)";

// The weights add up to 1, so the grey of a premultiplied texel never exceeds its alpha and stays
// validly premultiplied.
const char* kFragmentGray = R"(
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    float l = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(l, l, l, t.a) * v_color;
}
)";

// A discarded fragment never reaches the stencil operation, so transparent parts of a mask leave
// no mark. The test includes equality: threshold 0 drops only fully transparent fragments.
const char* kFragmentAlphaTest = R"(
uniform float u_threshold;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

// Whether a shader compiled or a program linked (status); if not, logs the driver's reason and deletes it.
template <class GetIv, class GetLog, class Delete>
bool succeeded(GLuint id, GLenum status, GetIv getIv, GetLog getLog, Delete remove, const char* owner,
               const char* what) {
    GLint ok = 0;
    getIv(id, status, &ok);
    if (ok) return true;
    char buf[1024] = {0};
    getLog(id, sizeof buf - 1, nullptr, buf);
    log("%s: %s failed: %s", owner, what, buf);
    remove(id);
    return false;
}

GLuint compile(const char* owner, GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    return succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, owner, "shader compile")
               ? s
               : 0;
}

GLuint link(const char* fragmentBody) {
    const GLuint p = buildShaderProgram("GL", kVertexShader, std::string(kFragmentHeader) + fragmentBody,
                                        {"a_pos", "a_uv", "a_color"});
    if (!p) return 0;
    // glUniform1i acts on the program in use, so the program is selected first. The sampler stays
    // on unit 0, the unit flush() binds to.
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "u_tex"), 0);
    return p;
}

}  // namespace

GLuint buildShaderProgram(const char* owner, const char* vertexSource, const std::string& fragmentSource,
                          std::initializer_list<const char*> attributes) {
    const GLuint vs = compile(owner, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(owner, GL_FRAGMENT_SHADER, std::string(kFragmentPrecision) + fragmentSource);
    // One shader may have compiled while the other failed; the good one is deleted here, the
    // failed one was already deleted in succeeded().
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    GLuint location = 0;
    // Locations follow the order of the list, and they take effect only at the next link, so this
    // has to precede glLinkProgram. For the renderer's own programs they are 0 position, 1 texture
    // coordinates and 2 colour, as flush() assumes.
    for (const char* name : attributes) glBindAttribLocation(p, location++, name);
    glLinkProgram(p);
    // The linked program no longer needs the shader objects; GL frees them once they are no longer
    // attached.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, owner, "program link")
               ? p
               : 0;
}

namespace {

void visitHook(Node* node) {
    if (s_current && node) s_current->visitIntoCurrentTarget(node);
}

}  // namespace

Renderer* Renderer::current() { return s_current; }

Renderer::Renderer(GLContext* context) : _context(context) {
    // The newest renderer takes over as the current one, even when it has no context.
    s_current = this;
    if (_context) _context->makeCurrent();
    Target root;
    if (_context) {
        root.fbo = _context->defaultFramebuffer();
        root.pxW = _context->width();
        root.pxH = _context->height();
    }
    // The root target is added even without a context, so _targets.back() is valid everywhere.
    // popTarget() never removes it.
    _targets.push_back(root);
    if (!_context) return;
    createPrograms();
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // A single white texel stands in when a draw has no texture, so plain colours go through the
    // same programs and batches.
    Image white;
    const uint8_t px[4] = {255, 255, 255, 255};
    white.initWithRawData(px, 1, 1, false);
    _white = Texture::createWithImage(white, "renderer:white");
    _white->retain();
    _white->setSmooth(false);
    _white->prepareForDraw();
    _vertices.reserve(4096);
    _indices.reserve(6144);
    applyTargetState();
}

Renderer::~Renderer() {
    _batchTextures.clear();
    if (_white) _white->release();
    // GL deletes act on the current context, so without this one current the names must be left
    // alone.
    if (_context && _context->makeCurrent()) {
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
        for (GLuint p : {_progNormal, _progGray, _progAlphaTest})
            if (p) glDeleteProgram(p);
    }
    // A newer renderer may have taken over; its hooks and pointer must survive the end of this
    // one.
    if (s_current == this) {
        uninstallHooks();
        s_current = nullptr;
    }
}

bool Renderer::createPrograms() {
    _progNormal = link(kFragmentNormal);
    _progGray = link(kFragmentGray);
    _progAlphaTest = link(kFragmentAlphaTest);
    if (_progAlphaTest) _thresholdLoc = glGetUniformLocation(_progAlphaTest, "u_threshold");
    return _progNormal && _progGray && _progAlphaTest;
}

void Renderer::installHooks() {
    Director* d = Director::getInstance();
    // The hooks capture nothing and look up s_current when they run, so they follow a replaced
    // renderer and do nothing when there is none.
    d->setRenderHook([] {
        if (s_current) s_current->renderFrame();
    });
    d->setFlushHook([] {
        if (s_current) {
            s_current->flush();
            glFlush();
        }
    });
    detail::visitIntoCurrentTarget = &visitHook;
}

void Renderer::uninstallHooks() {
    Director* d = Director::getInstance();
    d->setRenderHook(nullptr);
    d->setFlushHook(nullptr);
    detail::visitIntoCurrentTarget = nullptr;
}

// ---------------------------------------------------------------- frame

void Renderer::renderFrame() {
    Director* d = Director::getInstance();
    renderFrame(d->getSceneToDraw(), d->getFadeOverlayAlpha());
}

void Renderer::renderFrame(Node* scene, float fadeAlpha) {
    if (!_context) return;
    if (GLContext::current() != _context) _context->makeCurrent();
    // Leftover vertices were projected for the old target sizes, so they are drawn before those
    // sizes change.
    flush();
    if (_targets.size() > 1) {
        log("render: %zu render texture(s) still begun at the frame; ended", _targets.size() - 1);
        while (_targets.size() > 1) popTarget();
    }
    Target& root = _targets.front();
    View* view = Director::getInstance()->getOpenGLView();
    // A headless context has no window to follow, so it takes on the view's frame size; otherwise
    // the context updates its own drawable size.
    if (_context->isHeadless()) {
        if (view) {
            int w = static_cast<int>(std::lround(view->getFrameSize().width));
            int h = static_cast<int>(std::lround(view->getFrameSize().height));
            if (w > 0 && h > 0 && (w != _context->width() || h != _context->height())) _context->resize(w, h);
        }
    } else {
        _context->updateDrawableSize();
    }
    root.fbo = _context->defaultFramebuffer();
    root.pxX = root.pxY = 0;
    root.pxW = _context->width();
    root.pxH = _context->height();
    root.scale = view && view->getScale() > 0.f ? view->getScale() : 1.f;
    if (view) {
        // The window may sit inside the frame (after a resize): draw into that part alone.
        const Rect& vp = view->getViewport();
        if (vp.size.width > 0.f && vp.size.height > 0.f) {
            root.pxX = static_cast<int>(std::lround(vp.origin.x));
            root.pxY = static_cast<int>(std::lround(vp.origin.y));
            root.pxW = static_cast<int>(std::lround(vp.size.width));
            root.pxH = static_cast<int>(std::lround(vp.size.height));
        }
    }
    // Clips left open in the previous frame are dropped here, so they can't carry over into this
    // one.
    root.stencilDepth = 0;
    root.stencilPass = false;
    root.scissors.clear();
    applyTargetState();
    // glClear ignores the viewport but obeys the masks. With the masks open and the scissor just
    // switched off, the whole framebuffer is cleared, bars around a fitted window included.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    uint64_t start = _totalDrawCalls;
    if (scene) scene->visit(this, AffineTransform::identity());
    // Drawn after the scene so that it covers everything, and sized in points, because the
    // projection multiplies by the target's scale.
    if (fadeAlpha > 0.f) {
        Size s = currentTargetSize();
        drawSolidRect(Rect(0, 0, s.width, s.height), Color4F(0, 0, 0, std::min(1.f, fadeAlpha)),
                      AffineTransform::identity());
    }
    flush();
    // Taken before the queued work runs, so draw calls made by that work are not counted in the
    // frame.
    _lastFrameDrawCalls = static_cast<int>(_totalDrawCalls - start);
    // Queued work runs before present(), while the finished frame can still be read; after a swap
    // the back buffer's content is undefined.
    runQueuedAfterFrame();
    _context->present();
}

void Renderer::runAfterFrame(std::function<void()> work) {
    if (work) _afterFrame.push_back(std::move(work));
}

void Renderer::runQueuedAfterFrame() {
    std::vector<std::function<void()>> work;
    // Swapping first lets a job queue further work without changing the list being walked; that
    // work runs after the next frame.
    work.swap(_afterFrame);
    for (auto& w : work) w();
}

void Renderer::visitIntoCurrentTarget(Node* node) {
    // The identity parent means the node is placed by its own transform alone, in the current
    // target's points.
    node->visit(this, AffineTransform::identity());
    flush();
}

// ---------------------------------------------------------------- submission

void Renderer::vertexColor(const Color3B& tint, float opacity, Vertex& v) {
    // Premultiplies and rounds: tint 200 at opacity 0.5 gives 100, and alpha becomes 127.5,
    // rounded to 128.
    float a = std::clamp(opacity, 0.f, 1.f);
    v.r = static_cast<uint8_t>(std::lround(tint.r * a));
    v.g = static_cast<uint8_t>(std::lround(tint.g * a));
    v.b = static_cast<uint8_t>(std::lround(tint.b * a));
    v.a = static_cast<uint8_t>(std::lround(255.f * a));
}

GLuint Renderer::programFor(ShaderMode mode, float* threshold) const {
    *threshold = 0.f;
    const Target& t = _targets.back();
    // While a stencil shape is drawn, the requested mode is ignored, since colour writes are off
    // and only the shape counts. A threshold of 1 or more means no alpha test.
    if (t.stencilPass) {
        if (t.passThreshold < 1.f) {
            *threshold = t.passThreshold;
            return _progAlphaTest;
        }
        return _progNormal;
    }
    return mode == ShaderMode::Grayscale ? _progGray : _progNormal;
}

AffineTransform Renderer::projection() const {
    // Maps points to clip space, with (0, 0) at the bottom left. For a target 960 pixels wide at
    // scale 2, a is 4 / 960, so x = 240 lands on 0 and x = 480 on 1. An empty target counts as one
    // pixel, to avoid dividing by zero.
    const Target& t = _targets.back();
    AffineTransform p;
    float w = t.pxW > 0 ? static_cast<float>(t.pxW) : 1.f;
    float h = t.pxH > 0 ? static_cast<float>(t.pxH) : 1.f;
    p.a = 2.f * t.scale / w;
    p.d = 2.f * t.scale / h;
    p.tx = -1.f;
    p.ty = -1.f;
    return p;
}

void Renderer::beginBatch(Texture* texture, const BlendFunc& blend, ShaderMode mode, size_t vertices,
                          size_t indices) {
    if (!texture) texture = _white;
    BatchKey key;
    key.texture = texture->prepareForDraw();
    key.blend = blend;
    key.program = programFor(mode, &key.threshold);
    // _key describes the vertices already pending, so they are flushed under the old key before it
    // is replaced. The flush also happens when the new vertices or indices would not fit. Callers
    // must therefore read their base index after this call, not before.
    if (!(key == _key) || _vertices.size() + vertices > kMaxBatchVertices ||
        _indices.size() + indices > kMaxBatchVertices * 2) {
        flush();
        _key = key;
    }
    if (_batchTextures.empty() || _batchTextures.back() != texture) _batchTextures.pushBack(texture);
}

void Renderer::drawQuad(Texture* texture, const Vertex quad[4], const AffineTransform& transform,
                        const BlendFunc& blend, ShaderMode mode) {
    if (!_context) return;
    beginBatch(texture, blend, mode, 4, 6);
    AffineTransform m = projection() * transform;
    // The limit checked in beginBatch() keeps base plus the offsets within 16 bits. For the third
    // quad of a batch, base is 8 and the indices are 8, 9, 10, 10, 9, 11.
    auto base = static_cast<uint16_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        Vertex v = quad[i];
        Point p = m.apply(Point(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
        _vertices.push_back(v);
    }
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    for (uint16_t i : idx) _indices.push_back(static_cast<uint16_t>(base + i));
    // With batching off, each submission becomes its own draw call.
    if (!_batching) flush();
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                             size_t indexCount, const AffineTransform& transform, const BlendFunc& blend,
                             ShaderMode mode) {
    if (!_context || !vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    // More vertices than this can't be addressed even in an empty batch, so the submission is
    // refused as a whole.
    if (vertexCount > kMaxBatchVertices) {
        log("render: %zu vertices in one submission; not drawn", vertexCount);
        return;
    }
    beginBatch(texture, blend, mode, vertexCount, indexCount);
    AffineTransform m = projection() * transform;
    auto base = static_cast<uint16_t>(_vertices.size());
    for (size_t i = 0; i < vertexCount; ++i) {
        Vertex v = vertices[i];
        Point p = m.apply(Point(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
        _vertices.push_back(v);
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) continue;
        _indices.push_back(static_cast<uint16_t>(base + indices[i]));
    }
    // Keep whole triangles only.
    _indices.resize(_indices.size() - (_indices.size() % 3));
    if (!_batching) flush();
}

void Renderer::drawSolidRect(const Rect& rect, const Color4F& color, const AffineTransform& transform,
                             const BlendFunc& blend) {
    Vertex q[4];
    float x0 = rect.getMinX(), y0 = rect.getMinY(), x1 = rect.getMaxX(), y1 = rect.getMaxY();
    q[0].x = x0, q[0].y = y0;
    q[1].x = x1, q[1].y = y0;
    q[2].x = x0, q[2].y = y1;
    q[3].x = x1, q[3].y = y1;
    float a = std::clamp(color.a, 0.f, 1.f);
    for (Vertex& v : q) {
        // The middle of the single white texel, so filtering can't pick up anything else.
        v.u = v.v = 0.5f;
        // Premultiplied like every vertex colour: full red at alpha 0.5 is 127.5, stored as 128.
        v.r = static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.f, 1.f) * a * 255.f));
        v.g = static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.f, 1.f) * a * 255.f));
        v.b = static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.f, 1.f) * a * 255.f));
        v.a = static_cast<uint8_t>(std::lround(a * 255.f));
    }
    drawQuad(nullptr, q, transform, blend);
}

void Renderer::flush() {
    // Vertices can be pending without indices when a submission had no usable ones, so both lists
    // are emptied even though nothing is drawn.
    if (_indices.empty()) {
        _vertices.clear();
        _batchTextures.clear();
        return;
    }
    glUseProgram(_key.program);
    // Only the alpha test program has this uniform. The threshold is part of the batch key, so one
    // value holds for the whole batch.
    if (_key.program == _progAlphaTest) glUniform1f(_thresholdLoc, _key.threshold);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _key.texture);
    // One and zero as factors simply overwrite the target, which is the same as no blending.
    if (_key.blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(_key.blend.src, _key.blend.dst);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The whole buffer is specified anew for each batch, so the driver need not wait for an
    // earlier draw that still uses the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint16_t)),
                 _indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1. The four are read in a row
    // starting at r.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // With an index buffer bound, the null pointer is an offset of 0 into that buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++_totalDrawCalls;
    _vertices.clear();
    _indices.clear();
    _batchTextures.clear();
}

// ---------------------------------------------------------------- targets

void Renderer::pushTarget(GLuint framebuffer, int pixelsWide, int pixelsHigh, float pointScale) {
    // Pending vertices carry the old target's projection and belong in its framebuffer, so they
    // must go out before the switch. Stencil and scissor state is kept per target, so the outer
    // target's clips don't apply inside the new one.
    flush();
    Target t;
    t.fbo = framebuffer;
    t.pxW = pixelsWide;
    t.pxH = pixelsHigh;
    t.scale = pointScale > 0.f ? pointScale : 1.f;
    _targets.push_back(t);
    if (_context) applyTargetState();
}

void Renderer::popTarget() {
    flush();
    if (_targets.size() <= 1) {
        log("render: end without a begun render target");
        return;
    }
    _targets.pop_back();
    // Puts back the outer target's framebuffer and viewport together with the clips that were
    // active there.
    if (_context) applyTargetState();
}

Size Renderer::currentTargetSize() const {
    const Target& t = _targets.back();
    // In points, not pixels: 960 pixels at scale 2 give 480.
    return Size(t.pxW / t.scale, t.pxH / t.scale);
}

std::vector<uint8_t> Renderer::readCurrentTargetRaw() const {
    const Target& t = _targets.back();
    // The screen is read whole, the parts around a fitted window included.
    const bool screen = _targets.size() == 1 && _context;
    const int w = screen ? _context->width() : t.pxW, h = screen ? _context->height() : t.pxH;
    std::vector<uint8_t> px(static_cast<size_t>(std::max(0, w)) * std::max(0, h) * 4);
    // Without a context the result is all zeros in the right size, so callers can index it as
    // usual.
    if (!_context || px.empty()) return px;
    // Batched drawing has to reach the framebuffer before it is read; the method is const only in
    // what it promises its callers.
    const_cast<Renderer*>(this)->flush();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits for the drawing to finish and returns the bottom row first.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

void Renderer::applyTargetState() {
    const Target& t = _targets.back();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(t.pxX, t.pxY, t.pxW, t.pxH);
    // Nodes are layered by submission order alone, and a negative scale reverses the winding of a
    // quad, so depth testing and culling would both drop visible parts.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    applyStencilState(t);
    applyScissor(t);
}

void Renderer::applyStencilState(const Target& t) {
    if (t.stencilPass) {
        // Level 1 uses bit 1, level 2 bit 2, level 3 bit 4. stencilDepth is at least 1 here,
        // because beginStencil() raises it before it sets stencilPass.
        GLuint bit = 1u << (t.stencilDepth - 1);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(bit);
        // The test fails for every fragment on purpose: nothing is coloured, and the fail
        // operation writes this level's bit. A plain clip sets the bit where the shape is, an
        // inverted one clears it there.
        glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
        glStencilOp(t.passInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (t.stencilDepth == 0) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        return;
    }
    // All levels up to this one must have their bit set. At depth 2 the value is 3, so content
    // shows only where the outer and the inner clip both allow it.
    GLuint le = (1u << t.stencilDepth) - 1u;
    glEnable(GL_STENCIL_TEST);
    // Content must not alter the bits, as later content and inner levels still depend on them.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(le), le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::applyScissor(const Target& t) {
    if (t.scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The last entry is already cut to the ones beneath it, so it is enough on its own.
    const Rect& r = t.scissors.back();
    glEnable(GL_SCISSOR_TEST);
    // The edges are rounded, not the width, so rectangles that share an edge leave no gap or
    // overlap: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide.
    int x0 = static_cast<int>(std::floor(r.getMinX() + 0.5f));
    int y0 = static_cast<int>(std::floor(r.getMinY() + 0.5f));
    int x1 = static_cast<int>(std::floor(r.getMaxX() + 0.5f));
    int y1 = static_cast<int>(std::floor(r.getMaxY() + 0.5f));
    glScissor(t.pxX + x0, t.pxY + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// ---------------------------------------------------------------- clipping

bool Renderer::beginStencil(bool inverted, float alphaThreshold) {
    // The order is beginStencil(), draw the shape, beginStencilContent(), draw the content,
    // endStencil(). When this returns false no level was opened, so the caller must not call
    // endStencil(), which would close an outer level instead.
    flush();
    Target& t = _targets.back();
    if (t.stencilDepth >= kMaxStencilLevels || t.stencilPass) {
        if (!_loggedDepth) {
            log("render: clipping nested deeper than %d levels (or inside a stencil); not clipped",
                kMaxStencilLevels);
            _loggedDepth = true;
        }
        return false;
    }
    ++t.stencilDepth;
    GLuint bit = 1u << (t.stencilDepth - 1);
    if (_context) {
        // Reset this level's bit everywhere: 0 for a plain clip, 1 for an inverted one.
        glEnable(GL_STENCIL_TEST);
        // Clearing stencil obeys the write mask, so the bits of the outer levels survive.
        glStencilMask(bit);
        glClearStencil(inverted ? 0xFF : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
    }
    t.stencilPass = true;
    t.passInverted = inverted;
    t.passThreshold = alphaThreshold;
    if (_context) applyStencilState(t);
    return true;
}

void Renderer::beginStencilContent() {
    // The shape's last batch has to be drawn while its bit can still be written, before the state
    // switches to testing.
    flush();
    Target& t = _targets.back();
    t.stencilPass = false;
    if (_context) applyStencilState(t);
}

void Renderer::endStencil() {
    flush();
    Target& t = _targets.back();
    t.stencilPass = false;
    // The closed level's bit stays in the buffer but is no longer tested; beginStencil() resets it
    // before the level is used again.
    if (t.stencilDepth > 0) --t.stencilDepth;
    if (_context) applyStencilState(t);
}

int Renderer::stencilDepth() const { return _targets.back().stencilDepth; }

void Renderer::pushScissor(const Rect& rectInTargetPoints) {
    flush();
    Target& t = _targets.back();
    // Stored in target pixels, relative to the viewport's corner, which applyScissor() adds.
    Rect px(rectInTargetPoints.origin * t.scale, rectInTargetPoints.size * t.scale);
    if (!t.scissors.empty()) {
        const Rect& o = t.scissors.back();
        float x0 = std::max(o.getMinX(), px.getMinX()), y0 = std::max(o.getMinY(), px.getMinY());
        float x1 = std::min(o.getMaxX(), px.getMaxX()), y1 = std::min(o.getMaxY(), px.getMaxY());
        // Nested clips can only shrink: 0 to 100 with 50 to 150 leaves 50 to 100. Rectangles that
        // don't meet give an empty one, which is still pushed, so that each popScissor() matches
        // its push.
        px = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    t.scissors.push_back(px);
    if (_context) applyScissor(t);
}

void Renderer::popScissor() {
    // What is pending was submitted under the inner rectangle, so it is drawn before the outer one
    // returns.
    flush();
    Target& t = _targets.back();
    if (!t.scissors.empty()) t.scissors.pop_back();
    if (_context) applyScissor(t);
}

}  // namespace eng
