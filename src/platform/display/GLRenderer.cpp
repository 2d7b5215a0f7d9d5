/*
 * Collects quads into one run for as long as their GL state is compatible, and draws the run with
 * a single indexed call once something forces a flush. Callers write vertices straight into the
 * run's memory; a flush picks the shader variant, copies the vertices into a streaming buffer and
 * draws them. Because state is applied only at the flush, whatever changes clipping or blend
 * factors flushes first. Upright clips become scissor boxes and rotated ones nested stencil
 * levels, drawn offscreen if the window has no stencil bits. A frame runs from beginFrame() to
 * endFrame(), and the GL objects are rebuilt after a context loss.
 */
#include "platform/display/GLRenderer.hpp"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/display/GLContext.hpp"
#include "platform/display/GLProgram.hpp"
#include "platform/display/GLTexture.hpp"

namespace platform::display {

namespace {

// One source for every program; each variant defines what it needs:
// TEXTURED samples the texture, TINTED adds the colour offset, MIXED draws the quads whose
// vertices say so with a white texel instead.
const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aMultiplier;
uniform vec4 uProjection;
varying vec4 vMultiplier;
#ifdef TEXTURED
attribute vec2 aTexCoords;
varying vec2 vTexCoords;
#endif
#ifdef TINTED
uniform vec4 uOffset;
varying vec4 vOffset;
#endif
#ifdef MIXED
attribute float aTextured;
varying float vTextured;
#endif
void main() {
    gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0);
    vMultiplier = aMultiplier;
#ifdef TEXTURED
    vTexCoords = aTexCoords;
#endif
#ifdef TINTED
    vOffset = vec4(uOffset.rgb * aMultiplier.a, uOffset.a);
#endif
#ifdef MIXED
    vTextured = aTextured;
#endif
}
)";

// highp throughout: mediump halves the fill rate of Mesa's software rasteriser.
const char* kFragmentShader = R"(
precision highp float;
varying vec4 vMultiplier;
#ifdef TEXTURED
uniform sampler2D uTexture;
varying vec2 vTexCoords;
#endif
#ifdef TINTED
varying vec4 vOffset;
#endif
#ifdef MIXED
varying float vTextured;
#endif
void main() {
#ifdef TEXTURED
    vec4 texel = texture2D(uTexture, vTexCoords);
#ifdef MIXED
    texel = mix(vec4(1.0), texel, vTextured);
#endif
#ifdef TINTED
    gl_FragColor = clamp(texel * vMultiplier + vOffset * texel.a, 0.0, 1.0);
#else
    gl_FragColor = texel * vMultiplier;
#endif
#else
#ifdef TINTED
    gl_FragColor = clamp(vMultiplier + vOffset, 0.0, 1.0);
#else
    gl_FragColor = vMultiplier;
#endif
#endif
}
)";

// Bits that are combined into an index into _programs, so the values must stay distinct powers of
// two.
constexpr int kTextured = 1, kTinted = 2, kMixed = 4;

// A textured run with a colour offset and some untextured quads gives 1 | 2 | 4 = 7. Without a
// texture partlyTextured is ignored, so the combinations that createResources() leaves empty are
// never asked for.
int variantOf(const GLRenderState& state)
{
    if (!state.texture)
        return state.tinted() ? kTinted : 0;
    return kTextured | (state.tinted() ? kTinted : 0) | (state.partlyTextured ? kMixed : 0);
}

std::string defines(int variant)
{
    std::string out;
    if (variant & kTextured)
        out += "#define TEXTURED\n";
    if (variant & kTinted)
        out += "#define TINTED\n";
    if (variant & kMixed)
        out += "#define MIXED\n";
    return out;
}

/// Source and destination factors for premultiplied colours.
void blendFactors(BlendMode mode, GLenum& src, GLenum& dst)
{
    switch (mode) {
    case BlendMode::None: src = GL_ONE; dst = GL_ZERO; break;
    case BlendMode::Add: src = GL_ONE; dst = GL_ONE; break;
    // The result is source times destination plus destination times (1 - source alpha), so a fully
    // transparent premultiplied source, all zeros, leaves the destination as it was.
    case BlendMode::Multiply: src = GL_DST_COLOR; dst = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendMode::Screen: src = GL_ONE; dst = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendMode::Erase: src = GL_ZERO; dst = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendMode::Auto:
    case BlendMode::Normal: src = GL_ONE; dst = GL_ONE_MINUS_SRC_ALPHA; break;
    }
}

// Expects the corners in rows: 0 and 1 share one edge, 2 and 3 the opposite one. The second half
// of the test accepts quads turned by 90 degrees, whose edges are still parallel to the axes, so
// they need no stencil.
bool isAxisAligned(const Point (&c)[4])
{
    constexpr double eps = 1e-6;
    return (std::abs(c[0].y - c[1].y) < eps && std::abs(c[2].y - c[3].y) < eps && std::abs(c[0].x - c[2].x) < eps &&
            std::abs(c[1].x - c[3].x) < eps) ||
           (std::abs(c[0].x - c[1].x) < eps && std::abs(c[2].x - c[3].x) < eps && std::abs(c[0].y - c[2].y) < eps &&
            std::abs(c[1].y - c[3].y) < eps);
}

} // namespace

GLRenderer::GLRenderer(GLContext& context) : _context(context)
{
    // Comes before createResources(), which takes the size of the GL vertex buffer from this
    // array.
    _vertices.resize(static_cast<std::size_t>(MAX_QUADS_PER_BATCH) * 4);
    createResources();
    // The handler runs with the new context already made, so the old names are dropped without
    // being deleted. It captures this, which is why the destructor unregisters it.
    _rebuildHandler = _context.addRebuildHandler([this] {
        releaseResources(false);
        createResources();
    });
}

GLRenderer::~GLRenderer()
{
    _context.removeRebuildHandler(_rebuildHandler);
    releaseResources(true);
}

void GLRenderer::createResources()
{
    for (int variant = 0; variant < static_cast<int>(_programs.size()); ++variant) {
        // Mixing needs a texture to mix with; these slots stay without a program.
        if ((variant & kMixed) && !(variant & kTextured))
            continue;
        Program& p = _programs[static_cast<std::size_t>(variant)];
        const std::string head = defines(variant);
        p.program = std::make_unique<GLProgram>(head + kVertexShader, head + kFragmentShader);
        p.projection = p.program->uniformLocation("uProjection");
        // The location is -1 in variants without the offset, which useProgram() checks.
        p.offset = p.program->uniformLocation("uOffset");
        if (variant & kTextured) {
            // glUniform1i acts on the program in use. The sampler's unit is kept by the program,
            // so setting it once is enough.
            glUseProgram(p.program->name());
            glUniform1i(p.program->uniformLocation("uTexture"), 0);
        }
    }
    std::vector<GLushort> indices(static_cast<std::size_t>(MAX_QUADS_PER_BATCH) * 6);
    for (int q = 0; q < MAX_QUADS_PER_BATCH; ++q) {
        // Indices are 16 bits wide: the last one, MAX_QUADS_PER_BATCH * 4 - 1, must not exceed
        // 65535, which limits the batch to 16384 quads. Quad 2 gets the indices 8, 9, 10 and 9,
        // 11, 10, two triangles that share the edge between its corners 1 and 2.
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[static_cast<std::size_t>(q) * 6];
        i[0] = v;
        i[1] = static_cast<GLushort>(v + 1);
        i[2] = static_cast<GLushort>(v + 2);
        i[3] = static_cast<GLushort>(v + 1);
        i[4] = static_cast<GLushort>(v + 3);
        i[5] = static_cast<GLushort>(v + 2);
    }
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    // Storage for the largest draw call, made once: every draw only copies its vertices in.
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(QuadVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    _uploadOffset = 0;
    for (GLuint a : {GLProgram::POSITION, GLProgram::TEX_COORDS, GLProgram::MULTIPLIER, GLProgram::TEXTURED})
        glEnableVertexAttribArray(a);
    GLint stencilBits = 0;
    // The stencil bits are those of the bound framebuffer, so the window's has to be bound for the
    // query.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    _windowHasStencil = stencilBits > 0;
}

void GLRenderer::releaseResources(bool contextAlive)
{
    // Names from a lost context mean nothing in the new one and could match objects made there, so
    // the programs forget theirs before they are destroyed below.
    if (!contextAlive) {
        for (Program& p : _programs)
            if (p.program)
                p.program->forget();
    } else {
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
        if (_offscreen.framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &_offscreen.framebuffer);
            glDeleteTextures(1, &_offscreen.color);
            glDeleteRenderbuffers(1, &_offscreen.stencil);
        }
    }
    _offscreen = {};
    // Destroys the programs, which deletes their GL names unless they were forgotten above.
    for (Program& p : _programs)
        p = {};
    _vertexBuffer = _indexBuffer = 0;
    _quads = 0;
}

void GLRenderer::beginFrame(double stageWidth, double stageHeight, const Rectangle& viewPort)
{
    if (_offscreen.active) {
        // A frame left unfinished: the window draws again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _offscreen.active = false;
    }
    _quads = 0;
    _drawCount = 0;
    _quadCount = 0;
    _uploadOffset = 0;
    _clips.clear();
    _stencilDepth = 0;
    _hasBaseScissor = false;
    // Sizes that are zero or negative become 1, since the projection and toScissor() divide by
    // them.
    _stageWidth = stageWidth > 0 ? stageWidth : 1;
    _stageHeight = stageHeight > 0 ? stageHeight : 1;
    _viewPort = viewPort;
    _surfaceHeight = _context.drawableHeight();
    // Scale in the first two values, shift in the last two. On a stage 450 high, y = 0 maps to 1
    // (top) and y = 450 to 450 * (-2 / 450) + 1 = -1 (bottom).
    _projection[0] = static_cast<float>(2.0 / _stageWidth);
    _projection[1] = static_cast<float>(-2.0 / _stageHeight);
    _projection[2] = -1.0f;
    _projection[3] = 1.0f;

    // GL counts rows from the bottom, the viewport from the top: on a surface 450 high, y = 50
    // with height 300 starts at row 100.
    glViewport(static_cast<GLint>(std::lround(viewPort.x)),
               static_cast<GLint>(std::lround(_surfaceHeight - viewPort.y - viewPort.height)),
               static_cast<GLsizei>(std::lround(viewPort.width)), static_cast<GLsizei>(std::lround(viewPort.height)));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

void GLRenderer::clear(std::uint32_t clearColor, double clearAlpha)
{
    // Quads added before the clear must be drawn before it, or they would appear on top of the
    // cleared surface.
    flush();
    // glClear obeys the scissor, so it is switched off to reach the whole surface; applyScissor()
    // brings the clip back afterwards.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(static_cast<float>(((clearColor >> 16) & 0xFF) / 255.0),
                 static_cast<float>(((clearColor >> 8) & 0xFF) / 255.0), static_cast<float>((clearColor & 0xFF) / 255.0),
                 static_cast<float>(clearAlpha));
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyScissor();
}

// Compares with the state of the current run, so it means something only while _quads is above 0.
// Smoothing counts only when both sides have a texture.
bool GLRenderer::joins(const GLRenderState& state) const
{
    if (state.blendMode != _state.blendMode || state.offset != _state.offset)
        return false;
    return !state.texture || !_state.texture ||
           (state.texture == _state.texture && state.smoothing == _state.smoothing);
}

// Reserves room for up to count quads in the current run, starting a new one if the state does not
// fit or the run is full. The caller must fill the whole span before its next call to the
// renderer, since that may flush, and call again for the quads that did not fit.
std::span<QuadVertex> GLRenderer::addQuads(const GLRenderState& state, int count)
{
    if (_quads > 0 && (_quads == MAX_QUADS_PER_BATCH || !joins(state)))
        flush();
    if (_quads == 0) {
        _state = state;
    } else {
        // Quads without a texture in a run with one, or the other way round.
        if (!state.texture != !_state.texture || state.partlyTextured)
            _state.partlyTextured = true;
        if (!_state.texture) {
            _state.texture = state.texture;
            _state.smoothing = state.smoothing;
        }
    }
    // The upper bound is at least 1, because a full run was flushed above. A count below 1 would
    // still reserve one quad, so callers ask only while quads are left.
    const int added = std::clamp(count, 1, MAX_QUADS_PER_BATCH - _quads);
    QuadVertex* v = &_vertices[static_cast<std::size_t>(_quads) * 4];
    _quads += added;
    return {v, static_cast<std::size_t>(added) * 4};
}

// Appends the vertices behind those of earlier draws and starts again at 0 when they would not
// fit, so that most uploads do not overwrite data the driver may still be reading. No call may
// pass more than MAX_QUADS_PER_BATCH quads, the size of the buffer.
void GLRenderer::upload(const QuadVertex* vertices, int quads)
{
    const std::size_t bytes = static_cast<std::size_t>(quads) * 4 * sizeof(QuadVertex);
    if (_uploadOffset + bytes > _vertices.size() * sizeof(QuadVertex))
        _uploadOffset = 0;
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_uploadOffset), static_cast<GLsizeiptr>(bytes), vertices);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    // With a buffer bound, the pointer is a byte offset into it. Moving the attributes to
    // _uploadOffset lets every draw use the index buffer from its start.
    const auto at = [this](std::size_t field) { return reinterpret_cast<const void*>(_uploadOffset + field); };
    glVertexAttribPointer(GLProgram::POSITION, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, x)));
    glVertexAttribPointer(GLProgram::TEX_COORDS, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, u)));
    // Normalised integers: 65535 reaches the shader as 1.0, and so does 0xFF in the textured flag
    // below.
    glVertexAttribPointer(GLProgram::MULTIPLIER, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride,
                          at(offsetof(QuadVertex, multiplier)));
    glVertexAttribPointer(GLProgram::TEXTURED, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(QuadVertex, textured)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    _uploadOffset += bytes;
}

const GLRenderer::Program& GLRenderer::programFor(const GLRenderState& state) const
{
    return _programs[static_cast<std::size_t>(variantOf(state))];
}

void GLRenderer::useProgram(const Program& p, const std::array<float, 4>& offset)
{
    glUseProgram(p.program->name());
    // Uniforms belong to a program, so the projection is sent again whenever one is selected.
    glUniform4fv(p.projection, 1, _projection);
    if (p.offset >= 0)
        glUniform4fv(p.offset, 1, offset.data());
}

void GLRenderer::applyState(const GLRenderState& state)
{
    useProgram(programFor(state), state.offset);
    if (state.texture)
        state.texture->bind(state.smoothing);
    GLenum src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    blendFactors(state.blendMode, src, dst);
    // Explicit factors take precedence over the run's blend mode until they are reset.
    if (_blendFactors) {
        src = static_cast<GLenum>((*_blendFactors)[0]);
        dst = static_cast<GLenum>((*_blendFactors)[1]);
    }
    glBlendFunc(src, dst);
}

void GLRenderer::setBlendFactors(const std::optional<std::array<std::uint32_t, 2>>& factors)
{
    // Runs do not record these factors, so pending quads have to be drawn before they change.
    flush();
    _blendFactors = factors;
}

void GLRenderer::flush()
{
    if (_quads == 0)
        return;
    // Reads _state, which holds the merged state of all quads in the run, including a texture that
    // only later quads brought along.
    applyState(_state);
    upload(_vertices.data(), _quads);
    glDrawElements(GL_TRIANGLES, _quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++_drawCount;
    _quadCount += _quads;
    _quads = 0;
}

// Only the innermost box is needed, because pushClip() has already cut it by the ones beneath. It
// is then cut by the base rectangle: {0, 0, 100, 100} and {50, 20, 100, 100} give {50, 20, 50,
// 80}.
void GLRenderer::applyScissor()
{
    const Clip* scissor = nullptr;
    for (auto it = _clips.rbegin(); it != _clips.rend(); ++it)
        if (it->hasScissor) {
            scissor = &*it;
            break;
        }
    if (!scissor && !_hasBaseScissor) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int box[4];
    if (scissor && _hasBaseScissor) {
        const int x0 = std::max(scissor->scissor[0], _baseScissor[0]);
        const int y0 = std::max(scissor->scissor[1], _baseScissor[1]);
        const int x1 = std::min(scissor->scissor[0] + scissor->scissor[2], _baseScissor[0] + _baseScissor[2]);
        const int y1 = std::min(scissor->scissor[1] + scissor->scissor[3], _baseScissor[1] + _baseScissor[3]);
        box[0] = x0;
        box[1] = y0;
        // Boxes that do not overlap give size 0, which draws nothing; glScissor rejects negative
        // sizes.
        box[2] = std::max(0, x1 - x0);
        box[3] = std::max(0, y1 - y0);
    } else {
        std::copy_n(scissor ? scissor->scissor : _baseScissor, 4, box);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
}

// Maps a stage rectangle to surface pixels with rows counted from the bottom, so maxY gives the
// lower edge. Edges are rounded rather than sizes, which lets adjoining rectangles meet without a
// gap. With a scale of 2, no viewport offset and a surface 450 high, x 10 to 20 and y 5 to 15
// become {20, 420, 20, 20}.
void GLRenderer::toScissor(double minX, double minY, double maxX, double maxY, int (&out)[4]) const
{
    const double sx = _viewPort.width / _stageWidth, sy = _viewPort.height / _stageHeight;
    const int x0 = static_cast<int>(std::lround(_viewPort.x + minX * sx));
    const int x1 = static_cast<int>(std::lround(_viewPort.x + maxX * sx));
    const int y0 = static_cast<int>(std::lround(_surfaceHeight - (_viewPort.y + maxY * sy)));
    const int y1 = static_cast<int>(std::lround(_surfaceHeight - (_viewPort.y + minY * sy)));
    out[0] = x0;
    out[1] = y0;
    out[2] = std::max(0, x1 - x0);
    out[3] = std::max(0, y1 - y0);
}

void GLRenderer::setClipRect(const std::optional<Rectangle>& stageRect)
{
    // The pending quads belong to the old rectangle.
    flush();
    _hasBaseScissor = stageRect.has_value();
    if (stageRect)
        toScissor(stageRect->x, stageRect->y, stageRect->x + stageRect->width, stageRect->y + stageRect->height,
                  _baseScissor);
    applyScissor();
}

// Raises or lowers the stencil by one inside the quad, but only where it equals the current depth,
// that is, inside all enclosing stencil clips. A first clip lifts its pixels from 0 to 1; a second
// lifts only those at 1 to 2, which is the overlap. Lowering the second turns the 2s back into 1s,
// so clips must be undone in reverse order with the same corners.
void GLRenderer::drawStencilQuad(const Point (&corners)[4], bool increment)
{
    QuadVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].x = static_cast<float>(corners[i].x);
        quad[i].y = static_cast<float>(corners[i].y);
    }
    // The quad must mark the stencil without showing in the picture.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, _stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, increment ? GL_INCR : GL_DECR);
    useProgram(_programs[0], {});
    upload(quad, 1);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++_drawCount;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _stencilDepth += increment ? 1 : -1;
    if (_stencilDepth == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        // Later quads are drawn only at the new depth and leave the stencil unchanged.
        glStencilFunc(GL_EQUAL, _stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

void GLRenderer::pushClip(const Point (&corners)[4])
{
    flush();
    Clip clip;
    std::copy(std::begin(corners), std::end(corners), clip.corners);
    clip.stencil = !isAxisAligned(corners);
    if (clip.stencil) {
        // Must precede the stencil quad: it may switch framebuffers and clear the stencil.
        needStencil();
        // Looking at the top clip is enough, since each stencil clip copies the box it was pushed
        // under.
        if (!_clips.empty() && _clips.back().hasScissor) {
            clip.hasScissor = true;
            std::copy(std::begin(_clips.back().scissor), std::end(_clips.back().scissor), clip.scissor);
        }
        _clips.push_back(clip);
        drawStencilQuad(corners, true);
        return;
    }
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int box[4];
    toScissor(minX, minY, maxX, maxY, box);
    int x0 = box[0], y0 = box[1], x1 = box[0] + box[2], y1 = box[1] + box[3];
    // Cuts the new box by the nearest one below, which already includes those beneath it.
    for (auto it = _clips.rbegin(); it != _clips.rend(); ++it)
        if (it->hasScissor) {
            x0 = std::max(x0, it->scissor[0]);
            y0 = std::max(y0, it->scissor[1]);
            x1 = std::min(x1, it->scissor[0] + it->scissor[2]);
            y1 = std::min(y1, it->scissor[1] + it->scissor[3]);
            break;
        }
    clip.hasScissor = true;
    clip.scissor[0] = x0;
    clip.scissor[1] = y0;
    clip.scissor[2] = std::max(0, x1 - x0);
    clip.scissor[3] = std::max(0, y1 - y0);
    _clips.push_back(clip);
    applyScissor();
}

void GLRenderer::popClip()
{
    // A pop without a matching push is ignored.
    if (_clips.empty())
        return;
    flush();
    const Clip clip = _clips.back();
    // Lowers the stencil while the clip's own scissor box is still applied; the outer box returns
    // only after the pop.
    if (clip.stencil)
        drawStencilQuad(clip.corners, false);
    _clips.pop_back();
    applyScissor();
}

void GLRenderer::needStencil()
{
    // Once a frame has moved offscreen it stays there until it ends, so the stencil levels of open
    // clips are not cleared by a later clip.
    if (_windowHasStencil || _offscreen.active)
        return;
    const int w = std::max(1, _context.drawableWidth()), h = std::max(1, _surfaceHeight);
    // The buffers are kept between frames and replaced only when the surface has changed size.
    if (_offscreen.framebuffer && (_offscreen.width != w || _offscreen.height != h)) {
        glDeleteFramebuffers(1, &_offscreen.framebuffer);
        glDeleteTextures(1, &_offscreen.color);
        glDeleteRenderbuffers(1, &_offscreen.stencil);
        _offscreen = {};
    }
    if (!_offscreen.framebuffer) {
        _offscreen.width = w;
        _offscreen.height = h;
        glGenTextures(1, &_offscreen.color);
        glBindTexture(GL_TEXTURE_2D, _offscreen.color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &_offscreen.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _offscreen.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
        glGenFramebuffers(1, &_offscreen.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _offscreen.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _offscreen.stencil);
        // The window has to be bound again, as the copy below reads from the bound framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // What the frame has drawn so far, then on from there offscreen.
    glBindTexture(GL_TEXTURE_2D, _offscreen.color);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.framebuffer);
    _offscreen.active = true;
    // The scissor would otherwise limit the clear and leave old stencil values outside the box.
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    applyScissor();
}

void GLRenderer::finishOffscreen()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _offscreen.active = false;
    const auto w = static_cast<float>(_offscreen.width), h = static_cast<float>(_offscreen.height);
    // The whole surface, pixel for pixel: rows of the texture run from the bottom.
    QuadVertex quad[4];
    // The projection below puts y = 0 at the top, so the upper corners take v = 1, the last row of
    // the texture, and the picture stays upright.
    const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h}, us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = xs[i];
        quad[i].y = ys[i];
        quad[i].u = us[i];
        quad[i].v = vs[i];
    }
    glViewport(0, 0, _offscreen.width, _offscreen.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    const float projection[4] = {2.0f / w, -2.0f / h, -1.0f, 1.0f};
    const Program& p = _programs[kTextured];
    glUseProgram(p.program->name());
    glUniform4fv(p.projection, 1, projection);
    glBindTexture(GL_TEXTURE_2D, _offscreen.color);
    // Replaces the window's pixels instead of blending, since the copy already contains what was
    // drawn there before the switch.
    glBlendFunc(GL_ONE, GL_ZERO);
    upload(quad, 1);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(static_cast<GLint>(std::lround(_viewPort.x)),
               static_cast<GLint>(std::lround(_surfaceHeight - _viewPort.y - _viewPort.height)),
               static_cast<GLsizei>(std::lround(_viewPort.width)), static_cast<GLsizei>(std::lround(_viewPort.height)));
    applyScissor();
}

void GLRenderer::endFrame()
{
    flush();
    // Clips left open are popped before the copy to the window, because lowering their stencil
    // levels has to happen in the framebuffer that holds them.
    while (!_clips.empty())
        popClip();
    if (_offscreen.active)
        finishOffscreen();
}

} // namespace platform::display
