#include "framework/ScribbleNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using eng::Point;
using eng::Size;

namespace {

// ---------------------------------------------------------------- the stamp shader

const char* kStampVertex = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
uniform vec2 u_canvasSize;
varying vec2 v_uv;
varying vec2 v_canvas;
varying vec2 v_mask;
void main() {
    v_mask = a_pos / u_canvasSize;
    gl_Position = vec4(v_mask * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_canvas = a_pos;
}
)";

// Pass 0 scales the canvas by (1 - a) (blend ZERO, ONE_MINUS_SRC_ALPHA); pass 1 adds target * a
// (blend ONE, ONE). Together: canvas <- target * a + canvas * (1 - a). The coverage a is the brush's
// (one stamp), 1 (the whole canvas), or, for a stroke, the stroke's coverage read from the mask
// texture at this canvas pixel. Each combination is a program of its own (the defines below), so
// that no pixel pays for a branch it does not take. The renderer's builder puts the precision
// line in front.
const char* kStampFragment = R"(
varying vec2 v_uv;
varying vec2 v_canvas;
varying vec2 v_mask;
uniform sampler2D u_brush;
uniform sampler2D u_target;
uniform sampler2D u_pattern;
uniform sampler2D u_mask;
uniform float u_opacity;
uniform vec2 u_targetOrigin;
uniform vec2 u_targetSize;
uniform vec4 u_targetRect;
uniform vec2 u_targetTexSize;
uniform float u_targetTopFirst;
uniform vec2 u_patternOrigin;
uniform vec2 u_patternSize;
uniform vec3 u_patternColor;
uniform float u_tolerance;

vec4 targetTexel() {
    vec2 local = (v_canvas - u_targetOrigin) / u_targetSize;
    if (local.x < 0.0 || local.y < 0.0 || local.x >= 1.0 || local.y >= 1.0) return vec4(0.0);
    vec2 texel = floor(local * u_targetRect.zw);
    float row = u_targetTopFirst > 0.5 ? (u_targetRect.w - 1.0 - texel.y) : texel.y;
    vec2 st = (vec2(u_targetRect.x + texel.x, u_targetRect.y + row) + 0.5) / u_targetTexSize;
    return texture2D(u_target, st);
}

bool patternMatches() {
    vec2 local = v_canvas - u_patternOrigin;
    if (local.x < 0.0 || local.y < 0.0 || local.x >= u_patternSize.x || local.y >= u_patternSize.y) return false;
    vec2 texel = floor(local);
    vec2 st = (vec2(texel.x, u_patternSize.y - 1.0 - texel.y) + 0.5) / u_patternSize;
    vec4 p = texture2D(u_pattern, st);
    if (p.a <= 0.0) return false;
    vec3 d = abs(p.rgb - u_patternColor);
    float limit = u_tolerance + 0.0001;
    return d.r <= limit && d.g <= limit && d.b <= limit;
}

float coverage() {
#if defined(FROM_MASK)
    return texture2D(u_mask, v_mask).a;
#elif defined(FULL_CANVAS)
    return u_opacity;
#else
    return texture2D(u_brush, v_uv).a * u_opacity;
#endif
}

void main() {
#ifdef USE_PATTERN
    if (!patternMatches()) discard;
#endif
    float a = coverage();
    if (a <= 0.0) discard;
#ifdef ADD_TARGET
    gl_FragColor = targetTexel() * a;
#else
    gl_FragColor = vec4(0.0, 0.0, 0.0, a);
#endif
}
)";

// A stroke's coverage: every stamp of the stroke is drawn into a cleared mask with blend (ONE,
// ONE_MINUS_SRC_ALPHA), so the mask holds 1 - (1 - a1)(1 - a2)...(1 - an). Stamps of one stroke share
// their target, so compositing the target once with that coverage gives the canvas that the stamps
// drawn one after another would give: canvas <- target * A + canvas * (1 - A).
const char* kMaskFragment = R"(
varying vec2 v_uv;
uniform sampler2D u_brush;
uniform float u_opacity;
void main() {
    // No discard: a = 0 leaves the mask as it is, and the stamps keep the early tests.
    float a = texture2D(u_brush, v_uv).a * u_opacity;
    gl_FragColor = vec4(a);
}
)";

// The variants of the stamp program, as bits.
enum StampVariant : unsigned {
    kUsePattern = 1,
    kFromMask = 2,
    kFullCanvas = 4,
    kAddTarget = 8,
    kVariantCount = 16,
    kMaskVariant = kVariantCount,  // the mask program, in the slot after them
};

struct StampProgram {
    GLuint program = 0;
    bool failed = false;
    GLint canvasSize = -1, opacity = -1, targetOrigin = -1, targetSize = -1, targetRect = -1, targetTexSize = -1,
          targetTopFirst = -1, patternOrigin = -1, patternSize = -1, patternColor = -1, tolerance = -1;
};

// The kit's program of a variant for the current context, made on first use; null when there is
// no context or it does not build (logged once per variant and context).
const StampProgram* stampProgram(unsigned variant) {
    if (!eng::GLContext::current()) return nullptr;
    static StampProgram programs[kVariantCount + 1];
    static unsigned generation = 0;
    const unsigned gen = eng::GLContext::generation();
    if (generation != gen) {
        for (StampProgram& p : programs) p = StampProgram{};
        generation = gen;
    }
    StampProgram& sp = programs[variant];
    if (sp.program) return &sp;
    if (sp.failed) return nullptr;
    sp.failed = true;
    std::string fragment;
    if (variant == kMaskVariant) {
        fragment = kMaskFragment;
    } else {
        if (variant & kUsePattern) fragment += "#define USE_PATTERN\n";
        if (variant & kFromMask) fragment += "#define FROM_MASK\n";
        if (variant & kFullCanvas) fragment += "#define FULL_CANVAS\n";
        if (variant & kAddTarget) fragment += "#define ADD_TARGET\n";
        fragment += kStampFragment;
    }
    const GLuint p = eng::buildShaderProgram("ScribbleNode", kStampVertex, fragment, {"a_pos", "a_uv"});
    if (!p) return nullptr;
    sp.program = p;
    sp.failed = false;
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "u_brush"), 0);
    glUniform1i(glGetUniformLocation(p, "u_target"), 1);
    glUniform1i(glGetUniformLocation(p, "u_pattern"), 2);
    glUniform1i(glGetUniformLocation(p, "u_mask"), 3);
    sp.canvasSize = glGetUniformLocation(p, "u_canvasSize");
    sp.opacity = glGetUniformLocation(p, "u_opacity");
    sp.targetOrigin = glGetUniformLocation(p, "u_targetOrigin");
    sp.targetSize = glGetUniformLocation(p, "u_targetSize");
    sp.targetRect = glGetUniformLocation(p, "u_targetRect");
    sp.targetTexSize = glGetUniformLocation(p, "u_targetTexSize");
    sp.targetTopFirst = glGetUniformLocation(p, "u_targetTopFirst");
    sp.patternOrigin = glGetUniformLocation(p, "u_patternOrigin");
    sp.patternSize = glGetUniformLocation(p, "u_patternSize");
    sp.patternColor = glGetUniformLocation(p, "u_patternColor");
    sp.tolerance = glGetUniformLocation(p, "u_tolerance");
    return &sp;
}

struct StampVertex {
    float x, y, u, v;
};

// Side of the square cells a stroke is composited in.
constexpr int kCellSize = 16;

void appendQuad(std::vector<StampVertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                float v1) {
    const StampVertex bl{x0, y0, u0, v0}, br{x1, y0, u1, v0}, tl{x0, y1, u0, v1}, tr{x1, y1, u1, v1};
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
}

void bindStampVertices(const std::vector<StampVertex>& vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(2);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(StampVertex), &vertices[0].x);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(StampVertex), &vertices[0].u);
}

// The renderer's state after the kit's own GL calls.
void restoreRendererState() {
    // The renderer sets its program, buffers, attributes and blending at each flush; it uses
    // texture unit 0 only.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(2);
}

// The cells of the canvas that the stamps touch, as quads: one for each run of touched cells in a row.
std::vector<StampVertex> touchedCells(const std::vector<StampVertex>& stamps, int w, int h) {
    const int cols = (w + kCellSize - 1) / kCellSize, rows = (h + kCellSize - 1) / kCellSize;
    std::vector<uint8_t> touched(static_cast<size_t>(cols) * rows, 0);
    // Each stamp's box, widened to whole pixels and kept on the canvas.
    auto cell = [](float v, int limit) { return std::clamp(static_cast<int>(std::floor(v)), 0, limit - 1) / kCellSize; };
    for (size_t i = 0; i + 5 < stamps.size(); i += 6) {
        const StampVertex& lo = stamps[i];      // bottom-left
        const StampVertex& hi = stamps[i + 5];  // top-right
        if (hi.x <= 0.f || hi.y <= 0.f || lo.x >= w || lo.y >= h) continue;
        const int cx0 = cell(lo.x, w), cx1 = cell(hi.x, w), cy0 = cell(lo.y, h), cy1 = cell(hi.y, h);
        for (int cy = cy0; cy <= cy1; ++cy)
            std::fill(touched.begin() + cy * cols + cx0, touched.begin() + cy * cols + cx1 + 1, uint8_t{1});
    }
    // One quad for each run of touched cells in a row.
    std::vector<StampVertex> quads;
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols;) {
            if (!touched[static_cast<size_t>(cy) * cols + cx]) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx < cols && touched[static_cast<size_t>(cy) * cols + cx]) ++cx;
            const float x0 = static_cast<float>(start * kCellSize), x1 = static_cast<float>(std::min(w, cx * kCellSize));
            const float y0 = static_cast<float>(cy * kCellSize), y1 = static_cast<float>(std::min(h, (cy + 1) * kCellSize));
            appendQuad(quads, x0, y0, x1, y1, 0.f, 0.f, 0.f, 0.f);
        }
    return quads;
}

// Draws the stroke's coverage into the mask: clears the box of the cells (whole pixels, as
// touchedCells gives them), then draws every stamp in one call.
// False when the mask program is missing.
bool drawCoverageMask(eng::RenderTexture* mask, const std::vector<StampVertex>& stamps,
                      const std::vector<StampVertex>& cells, GLuint brushTex, float opacity, int w, int h) {
    const StampProgram* sp = stampProgram(kMaskVariant);
    if (!sp) return false;
    float x0 = cells[0].x, y0 = cells[0].y, x1 = cells[0].x, y1 = cells[0].y;
    for (const StampVertex& v : cells) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    mask->begin();
    eng::Renderer::current()->flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0),
              static_cast<GLsizei>(y1 - y0));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(sp->program);
    glUniform2f(sp->canvasSize, static_cast<float>(w), static_cast<float>(h));
    glUniform1f(sp->opacity, opacity);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, brushTex);
    bindStampVertices(stamps);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);  // the composite reads alpha only
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(stamps.size()));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    restoreRendererState();
    mask->end();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- ScribbleNode

ScribbleNode* ScribbleNode::create(int width, int height) {
    return create(Size(static_cast<float>(width), static_cast<float>(height)));
}

ScribbleNode* ScribbleNode::create(const Size& size) { return eng::createAndInit<ScribbleNode>(size); }

bool ScribbleNode::init(const Size& size) {
    if (!eng::Node::init()) return false;
    const int w = std::max(1, static_cast<int>(size.width));
    const int h = std::max(1, static_cast<int>(size.height));
    _canvasSize = Size(static_cast<float>(w), static_cast<float>(h));
    _canvas = eng::RenderTexture::create(w, h);
    if (!_canvas) return false;
    if (eng::Texture* t = _canvas->getTexture()) t->setSmooth(true);
    addChild(_canvas);
    return true;
}

ScribbleNode::~ScribbleNode() {
    if (_target) _target->release();
    if (_brush) _brush->release();
}

void ScribbleNode::useTarget(const std::string& path) {
    eng::Sprite* sprite = eng::Sprite::create(path);
    useTarget(sprite->getTexture() ? sprite : nullptr);
}

void ScribbleNode::useTarget(eng::Sprite* sprite) {
    if (sprite) sprite->retain();
    if (_target) _target->release();
    _target = sprite;
}

bool ScribbleNode::useBrush(const std::string& path, int type, float scale) {
    eng::Sprite* sprite = eng::Sprite::create(path);
    // A picture that does not load is logged by the sprite.
    if (!sprite->getTexture()) return false;
    return useBrush(sprite, type, scale);
}

bool ScribbleNode::useBrush(eng::Sprite* brush, int type, float scale) {
    if (!brush || !brush->getTexture()) {
        eng::log("ScribbleNode: a brush without a picture");
        return false;
    }
    brush->retain();
    if (_brush) _brush->release();
    _brush = brush;
    _brushType = type;
    _brushScale = scale;
    return true;
}

Point ScribbleNode::worldToCanvas(const Point& worldPoint) const {
    const Point local = _canvas->convertToNodeSpace(worldPoint);
    return local + Point(_canvasSize.width / 2.f, _canvasSize.height / 2.f);
}

void ScribbleNode::paint(const Point& worldPoint) {
    const Point p = worldToCanvas(worldPoint);
    drawStamps(&p, 1, false);
}

void ScribbleNode::paint(const Point& fromWorld, const Point& toWorld) {
    const Point a = worldToCanvas(fromWorld);
    const Point b = worldToCanvas(toWorld);
    if (!a.isFinite() || !b.isFinite()) return;
    const float length = a.distance(b);
    std::vector<Point> points;
    const Point dir = length > 0.f ? (b - a) / length : Point();
    for (float d = 0.f; d < length; d += 2.f) points.push_back(a + dir * d);
    points.push_back(b);
    drawStamps(points.data(), points.size(), false);
}

void ScribbleNode::resetCanvas() { _canvas->clear(0, 0, 0, 0); }

void ScribbleNode::fillWithTarget() {
    const Point centre(_canvasSize.width / 2.f, _canvasSize.height / 2.f);
    drawStamps(&centre, 1, true);
}

void ScribbleNode::drawStamps(const Point* canvasPoints, size_t count, bool fullCanvas) {
    if (count == 0) return;
    if (!fullCanvas && !_brush) {
        if (!_loggedNoBrush) eng::log("ScribbleNode: paint without a brush");
        _loggedNoBrush = true;
        return;
    }
    eng::Renderer* renderer = eng::Renderer::current();
    if (!renderer || !eng::GLContext::current()) return;
    const PatternTest pattern = patternTest();
    if (pattern.blocksAll) return;

    // Textures first: uploading binds them.
    GLuint brushTex = 0;
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    float bw = _canvasSize.width, bh = _canvasSize.height;
    if (!fullCanvas) {
        eng::Texture* t = _brush->getTexture();
        brushTex = t->prepareForDraw();
        if (!brushTex) return;
        const eng::Rect r = _brush->getTextureRect();
        const float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
        u0 = r.getMinX() / tw;
        u1 = r.getMaxX() / tw;
        // A file's first stored row is its top; a render target's is its bottom.
        if (t->isRenderTarget()) {
            v0 = r.getMinY() / th;  // bottom of the quad
            v1 = r.getMaxY() / th;
        } else {
            v0 = r.getMaxY() / th;
            v1 = r.getMinY() / th;
        }
        const float s = std::fabs(_brushScale);
        bw = r.size.width * s;
        bh = r.size.height * s;
    }
    GLuint targetTex = 0;
    eng::Rect targetRect;
    Size targetTexSize, targetSize;
    bool targetTopFirst = true;
    if (_target && _target->getTexture() && _brushType != kBrushEraser) {
        eng::Texture* t = _target->getTexture();
        targetTex = t->prepareForDraw();
        targetRect = _target->getTextureRect();
        targetTexSize = Size(static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
        targetSize = Size(targetRect.size.width * std::fabs(_target->getScaleX()),
                          targetRect.size.height * std::fabs(_target->getScaleY()));
        targetTopFirst = !t->isRenderTarget();
        if (targetSize.empty() || targetTexSize.empty()) targetTex = 0;
    }

    // Two triangles a stamp, all stamps of the call in one array.
    std::vector<StampVertex> stamps;
    stamps.reserve(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const Point c = canvasPoints[i];
        if (!c.isFinite()) continue;
        appendQuad(stamps, c.x - bw / 2.f, c.y - bh / 2.f, c.x + bw / 2.f, c.y + bh / 2.f, u0, v0, u1, v1);
    }
    if (stamps.empty()) return;
    const size_t stampCount = stamps.size() / 6;

    // One stamp is composited directly; a stroke of several goes through the coverage mask, and is
    // then composited once over the cells its stamps touch.
    GLuint maskTex = 0;
    std::vector<StampVertex> cells;
    if (stampCount > 1) {
        const int w = static_cast<int>(_canvasSize.width), h = static_cast<int>(_canvasSize.height);
        cells = touchedCells(stamps, w, h);
        maskTex = cells.empty() ? 0 : prepareMask();
        if (!maskTex) {
            // Off the canvas, or no mask to draw into.
            if (cells.empty()) _stamps += stampCount;
            return;
        }
        if (!drawCoverageMask(_mask.get(), stamps, cells, brushTex, _brushOpacity / 255.f, w, h)) return;
    }
    const std::vector<StampVertex>& quads = maskTex ? cells : stamps;

    unsigned variant = pattern.enabled ? kUsePattern : 0u;
    if (maskTex) variant |= kFromMask;
    if (fullCanvas) variant |= kFullCanvas;
    const StampProgram* scale = stampProgram(variant);
    // Without a target, adding it adds nothing.
    const StampProgram* add = targetTex ? stampProgram(variant | kAddTarget) : nullptr;
    if (!scale || (targetTex && !add)) return;

    _canvas->begin();
    renderer->flush();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, maskTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, pattern.enabled ? pattern.texture : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targetTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, brushTex);
    bindStampVertices(quads);
    glEnable(GL_BLEND);
    const GLsizei vertices = static_cast<GLsizei>(quads.size());
    auto setUniforms = [&](const StampProgram* sp) {
        glUseProgram(sp->program);
        glUniform2f(sp->canvasSize, _canvasSize.width, _canvasSize.height);
        glUniform1f(sp->opacity, fullCanvas ? 1.f : _brushOpacity / 255.f);
        glUniform2f(sp->targetOrigin, (_canvasSize.width - targetSize.width) / 2.f,
                    (_canvasSize.height - targetSize.height) / 2.f);
        glUniform2f(sp->targetSize, std::max(1.f, targetSize.width), std::max(1.f, targetSize.height));
        glUniform4f(sp->targetRect, targetRect.getMinX(), targetRect.getMinY(), targetRect.size.width,
                    targetRect.size.height);
        glUniform2f(sp->targetTexSize, std::max(1.f, targetTexSize.width), std::max(1.f, targetTexSize.height));
        glUniform1f(sp->targetTopFirst, targetTopFirst ? 1.f : 0.f);
        glUniform2f(sp->patternOrigin, pattern.origin.x, pattern.origin.y);
        glUniform2f(sp->patternSize, std::max(1.f, pattern.size.width), std::max(1.f, pattern.size.height));
        glUniform3f(sp->patternColor, pattern.r, pattern.g, pattern.b);
        glUniform1f(sp->tolerance, pattern.tolerance);
    };
    setUniforms(scale);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    if (add && _brushType != kBrushEraser) {
        setUniforms(add);
        glBlendFunc(GL_ONE, GL_ONE);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
    }
    _stamps += stampCount;
    restoreRendererState();
    _canvas->end();
    glFlush();
}

GLuint ScribbleNode::prepareMask() {
    GLuint name = _mask && _mask->getTexture() ? _mask->getTexture()->prepareForDraw() : 0;
    if (name) return name;
    // Made on the first stroke, and again after the context is replaced.
    _mask = eng::RenderTexture::create(static_cast<int>(_canvasSize.width), static_cast<int>(_canvasSize.height));
    eng::Texture* t = _mask->getTexture();
    if (!t) return 0;
    t->setSmooth(false);  // read texel for texel
    return t->prepareForDraw();
}

// ---------------------------------------------------------------- ScribblePatternNode

ScribblePatternNode* ScribblePatternNode::create(const Size& size) {
    return eng::createAndInit<ScribblePatternNode>(size);
}

ScribblePatternNode::~ScribblePatternNode() { releasePatternTexture(); }

void ScribblePatternNode::releasePatternTexture() {
    if (_patternTexture && _patternGeneration == eng::GLContext::generation() && eng::GLContext::current())
        glDeleteTextures(1, &_patternTexture);
    _patternTexture = 0;
    _patternGeneration = 0;
}

bool ScribblePatternNode::setPattern(const std::string& path) {
    releasePatternTexture();
    _hasPattern = false;
    _patternPixels.clear();
    _patternW = _patternH = 0;
    eng::Image image;
    if (!image.load(path) || image.isEmpty()) return false;
    _patternW = image.getWidth();
    _patternH = image.getHeight();
    _patternPixels = image.pixels();
    _hasPattern = true;
    return true;
}

void ScribblePatternNode::setPatternColor(float r, float g, float b, float a) { _patternColor = eng::Color4F(r, g, b, a); }

void ScribblePatternNode::setPatternColor(const eng::Color4B& c) { _patternColor = eng::Color4F(c); }

ScribbleNode::PatternTest ScribblePatternNode::patternTest() {
    PatternTest t;
    t.enabled = true;
    if (!_hasPattern || !eng::GLContext::current()) {
        t.blocksAll = true;
        return t;
    }
    if (!_patternTexture || _patternGeneration != eng::GLContext::generation()) {
        _patternTexture = 0;
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _patternW, _patternH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     _patternPixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _patternTexture = tex;
        _patternGeneration = eng::GLContext::generation();
    }
    t.texture = _patternTexture;
    t.size = Size(static_cast<float>(_patternW), static_cast<float>(_patternH));
    t.origin = Point((_canvasSize.width - t.size.width) / 2.f, (_canvasSize.height - t.size.height) / 2.f);
    t.r = _patternColor.r;
    t.g = _patternColor.g;
    t.b = _patternColor.b;
    t.tolerance = _tolerance;
    return t;
}
