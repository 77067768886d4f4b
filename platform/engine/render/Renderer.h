// The GLES2 renderer: draws the frame (scene, fade overlay), batches textured triangles by
// (texture, blend, shader), keeps a stack of render targets (so render textures nest) with their own
// stencil and scissor state, and counts draw calls.
//
// Alpha model: textures hold premultiplied alpha, vertex colours are premultiplied (tint x opacity),
// and the default blend is (ONE, ONE_MINUS_SRC_ALPHA).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/GL.h"

namespace eng {

class GLContext;
class Image;
class Node;
class Texture;

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA (the default)
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

// One vertex in node space. The colour is premultiplied (see Renderer::vertexColor).
struct Vertex {
    float x = 0.f, y = 0.f;
    float u = 0.f, v = 0.f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class ShaderMode { Normal, Grayscale };

// Compiles a vertex and a fragment shader and links them into a program, binding the attributes to
// locations 0, 1, ... in the order given. The fragment source gets the float-precision preamble
// put in front. The program, or 0 after one log line ("<owner>: shader compile failed: ..." or
// "<owner>: program link failed: ...") with nothing left behind. Needs a current context.
GLuint buildShaderProgram(const char* owner, const char* vertexSource, const std::string& fragmentSource,
                          std::initializer_list<const char*> attributes);

class Renderer {
public:
    explicit Renderer(GLContext* context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The live renderer (the last one made), or null.
    static Renderer* current();

    // Installs the director's render and flush hooks and the hook of Node::visit(). Run again after
    // Director::resetForTesting(), which drops the director's hooks.
    void installHooks();
    static void uninstallHooks();

    // The frame: clear, draw the director's scene to draw, the fade overlay, then run the queued
    // after-frame work (render-texture saves) and present.
    void renderFrame();
    // The same with an explicit scene and overlay alpha (tests, the bench).
    void renderFrame(Node* scene, float fadeAlpha);

    // ---- submission ----
    // quad: bottom-left, bottom-right, top-left, top-right, in node space; transform maps node space
    // to the current target's points. A null texture draws the colour alone.
    void drawQuad(Texture* texture, const Vertex quad[4], const AffineTransform& transform,
                  const BlendFunc& blend = BlendFunc(), ShaderMode mode = ShaderMode::Normal);
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, const AffineTransform& transform, const BlendFunc& blend = BlendFunc(),
                       ShaderMode mode = ShaderMode::Normal);
    // A filled rectangle in node space; colour straight alpha.
    void drawSolidRect(const Rect& rect, const Color4F& color, const AffineTransform& transform,
                       const BlendFunc& blend = BlendFunc());
    // Premultiplied vertex colour from a tint and an opacity 0..1.
    static void vertexColor(const Color3B& tint, float opacity, Vertex& v);
    // Draws everything batched so far.
    void flush();

    // Draws node's subtree into the current target with the node's own local transform, then
    // flushes (what Node::visit() does).
    void visitIntoCurrentTarget(Node* node);

    // ---- render targets ----
    // Makes an FBO of pixelsWide x pixelsHigh the target, with pointScale pixels per point. The new
    // target starts with no clipping and no scissor.
    void pushTarget(GLuint framebuffer, int pixelsWide, int pixelsHigh, float pointScale = 1.f);
    void popTarget();
    size_t targetDepth() const { return _targets.size(); }
    // The current target's size in points.
    Size currentTargetSize() const;
    // Binds the current target again with its viewport, stencil and scissor state (after GL calls
    // made behind the renderer's back).
    void reapplyState() {
        flush();
        applyTargetState();
    }
    // Reads the current target: RGBA premultiplied as stored, bottom row first. The screen is read
    // whole, beyond a window fitted inside it too.
    std::vector<uint8_t> readCurrentTargetRaw() const;

    // ---- clipping ----
    // Starts drawing a stencil: what is drawn until beginStencilContent() only marks the stencil,
    // fragments with alpha > threshold (every fragment when threshold >= 1). False (and logged)
    // beyond 8 nested levels; then nothing is changed.
    bool beginStencil(bool inverted, float alphaThreshold);
    // From here on, drawing shows only where the stencil counts (or does not, when inverted), and
    // inside every enclosing clip of this target.
    void beginStencilContent();
    void endStencil();
    int stencilDepth() const;
    bool isDrawingStencil() const { return !_targets.empty() && _targets.back().stencilPass; }
    // Scissor rectangles in the current target's points, intersected with the enclosing ones.
    void pushScissor(const Rect& rectInTargetPoints);
    // The box of a node-space rectangle under transform.
    void pushScissor(const Rect& localRect, const AffineTransform& transform) {
        pushScissor(transform.applyRect(localRect));
    }
    void popScissor();

    // ---- statistics and switches ----
    uint64_t totalDrawCalls() const { return _totalDrawCalls; }
    // Draw calls of the last renderFrame().
    int lastFrameDrawCalls() const { return _lastFrameDrawCalls; }
    // Off: every submission is drawn on its own (one call per sprite), for comparison.
    void setBatchingEnabled(bool on) { _batching = on; }
    bool isBatchingEnabled() const { return _batching; }
    void setClearColor(const Color4F& c) { _clearColor = c; }

    // Work to run right after the next frame is drawn (render-texture saves), in order.
    void runAfterFrame(std::function<void()> work);
    // Runs the queued after-frame work now.
    void runQueuedAfterFrame();

    GLContext* context() const { return _context; }
    Texture* whiteTexture() const { return _white; }

private:
    struct Target {
        GLuint fbo = 0;
        int pxX = 0, pxY = 0;  // where the target's pixels start in its framebuffer
        int pxW = 0, pxH = 0;
        float scale = 1.f;
        int stencilDepth = 0;
        bool stencilPass = false;     // drawing a stencil now
        bool passInverted = false;
        float passThreshold = 1.f;
        std::vector<Rect> scissors;  // pixels
    };
    struct BatchKey {
        GLuint texture = 0;
        BlendFunc blend;
        GLuint program = 0;
        float threshold = 0.f;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && blend == o.blend && program == o.program && threshold == o.threshold;
        }
    };

    bool createPrograms();
    GLuint programFor(ShaderMode mode, float* threshold) const;
    AffineTransform projection() const;
    void applyTargetState();
    void applyStencilState(const Target& t);
    void applyScissor(const Target& t);
    void beginBatch(Texture* texture, const BlendFunc& blend, ShaderMode mode, size_t vertices, size_t indices);

    GLContext* _context = nullptr;
    std::vector<Target> _targets;

    GLuint _progNormal = 0, _progGray = 0, _progAlphaTest = 0;
    GLint _thresholdLoc = -1;
    GLuint _vbo = 0, _ibo = 0;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    BatchKey _key;
    RefVector<Texture> _batchTextures;  // kept alive until the batch is drawn

    Texture* _white = nullptr;
    bool _batching = true;
    uint64_t _totalDrawCalls = 0;
    int _lastFrameDrawCalls = 0;
    Color4F _clearColor{0.f, 0.f, 0.f, 1.f};
    std::vector<std::function<void()>> _afterFrame;
    bool _loggedDepth = false;
};

}  // namespace eng
