/*
 * Collects quads as transformed vertices under one render state, cuts them to a rectangle, and
 * flattens display trees into lists of such batches. The first quad added fixes the tint, blend
 * mode and colour transform; the texture comes from the first textured quad. The add methods do
 * not test whether a quad fits: the caller has to ask isStateChange first and start another batch
 * when it says so, as compileObject does while it walks a tree in drawing order.
 */
#include "platform/display/QuadBatch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"

namespace platform::display {

namespace {

// Takes one 8-bit channel as 0 to 1: from 0xFF8000, shift 16 gives 255 / 255 = 1 and shift 8 gives
// 128 / 255, about 0.502.
float channel(std::uint32_t rgb, int shift)
{
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f;
}

// Shared by the add methods and isStateChange, so that the tint a batch stores and the tint it is
// compared with follow one rule: white quads at alpha 0.5 count as tinted.
bool tintedWith(bool tinted, double alpha)
{
    return tinted || alpha != 1.0;
}

} // namespace

QuadBatch::QuadBatch() = default;

void QuadBatch::reset()
{
    // clear keeps the vector's memory for the next fill. The blend mode is left as it is, because
    // takeState sets it with the next first quad.
    _vertices.clear();
    _numQuads = 0;
    _texture.reset();
    _smoothing = TextureSmoothing::Bilinear;
    _untexturedQuads = 0;
    _tinted = false;
    _batchColor = {};
}

namespace {

// Corners closer than this (in stage points) are taken as lined up.
constexpr float ALIGNED_EPSILON = 1e-3f;

bool near(float a, float b)
{
    return std::abs(a - b) < ALIGNED_EPSILON;
}

} // namespace

bool QuadBatch::cropQuadsFrom(int first, const Rectangle& stageRect)
{
    // All the quads are checked before the first one is changed, so that returning false leaves
    // the batch as it was.
    for (int q = first; q < _numQuads; ++q) {
        const Vertex* v = &_vertices[static_cast<std::size_t>(q) * 4];
        // Across means the edge from vertex 0 to 1 runs along x; down means it runs along y, as
        // after a quarter turn.
        const bool across = near(v[0].y, v[1].y) && near(v[2].y, v[3].y) && near(v[0].x, v[2].x) && near(v[1].x, v[3].x);
        const bool down = near(v[0].x, v[1].x) && near(v[2].x, v[3].x) && near(v[0].y, v[2].y) && near(v[1].y, v[3].y);
        if (!across && !down)
            return false;
    }
    const auto left = static_cast<float>(stageRect.x), top = static_cast<float>(stageRect.y);
    const auto right = static_cast<float>(stageRect.x + stageRect.width);
    const auto bottom = static_cast<float>(stageRect.y + stageRect.height);
    int kept = first;
    for (int q = first; q < _numQuads; ++q) {
        Vertex v[4];
        // Works on a copy, because the result may go back into the same four slots while later
        // corners still need the original values. kept never passes q, so no unread quad is
        // overwritten.
        std::copy_n(&_vertices[static_cast<std::size_t>(q) * 4], 4, v);
        const float minX = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), maxX = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
        const float minY = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), maxY = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
        if (minX >= right || maxX <= left || minY >= bottom || maxY <= top)
            continue; // wholly outside
        const bool across = near(v[0].y, v[1].y);
        // The corner's place along the quad's two edges, from the first corner.
        const float sSpan = across ? v[1].x - v[0].x : v[1].y - v[0].y;
        const float tSpan = across ? v[2].y - v[0].y : v[2].x - v[0].x;
        Vertex* out = &_vertices[static_cast<std::size_t>(kept) * 4];
        for (int i = 0; i < 4; ++i) {
            Vertex c = v[i];
            c.x = std::clamp(v[i].x, left, right);
            c.y = std::clamp(v[i].y, top, bottom);
            if (c.x != v[i].x || c.y != v[i].y) {
                // For a quad from x = 0 to 100 with u from 0 to 1 and left = 25, the top left
                // corner moves to x = 25: s = 0.25, t = 0, w0 = 0.75, w1 = 0.25, so u = 0.25. A
                // zero span gives 0 in place of a division by zero.
                const float s = sSpan == 0 ? 0 : ((across ? c.x : c.y) - (across ? v[0].x : v[0].y)) / sSpan;
                const float t = tSpan == 0 ? 0 : ((across ? c.y : c.x) - (across ? v[0].y : v[0].x)) / tSpan;
                const float w0 = (1 - s) * (1 - t), w1 = s * (1 - t), w2 = (1 - s) * t, w3 = s * t;
                auto mix = [&](float Vertex::*field) {
                    return w0 * v[0].*field + w1 * v[1].*field + w2 * v[2].*field + w3 * v[3].*field;
                };
                c.u = mix(&Vertex::u);
                c.v = mix(&Vertex::v);
                c.r = mix(&Vertex::r);
                c.g = mix(&Vertex::g);
                c.b = mix(&Vertex::b);
                c.a = mix(&Vertex::a);
            }
            out[i] = c;
        }
        ++kept;
    }
    truncate(kept);
    return true;
}

void QuadBatch::truncate(int count)
{
    if (count >= _numQuads)
        return;
    // The four vertices of a quad carry the same textured flag, so the first answers for the quad.
    for (int q = count; q < _numQuads; ++q)
        if (!_vertices[static_cast<std::size_t>(q) * 4].textured)
            --_untexturedQuads;
    _vertices.resize(static_cast<std::size_t>(count) * 4);
    _numQuads = count;
}

void QuadBatch::takeState(bool tinted, const std::shared_ptr<Texture>& texture, TextureSmoothing smoothing,
                          BlendMode blendMode, const ColorTransform& color)
{
    _tinted = tinted;
    _texture = texture;
    _smoothing = smoothing;
    setBlendMode(blendMode);
    _batchColor = color;
}

void QuadBatch::addQuad(const Quad& quad, double parentAlpha, const std::shared_ptr<Texture>& texture,
                        TextureSmoothing smoothing, const Matrix* modelViewMatrix, BlendMode blendMode,
                        const ColorTransform* color)
{
    const double alpha = parentAlpha * quad.alpha();
    // Later quads do not alter tint, blend mode or colour transform, so one that differs would be
    // drawn with the first quad's.
    if (_numQuads == 0) {
        takeState(tintedWith(quad.tinted(), alpha), texture, smoothing,
                  blendMode == BlendMode::Auto ? quad.blendMode() : blendMode,
                  color ? *color : quad.colorTransform());
    } else if (texture && !_texture) {
        _texture = texture;
        _smoothing = smoothing;
    }
    const bool textured = texture != nullptr;
    const Matrix& m = modelViewMatrix ? *modelViewMatrix : quad.transformationMatrix();
    for (const auto& qv : quad.drawnVertices()) {
        const Point p = m.transformPoint(qv.x, qv.y);
        // Coordinates are converted to the root texture, so parts of one atlas can share a batch;
        // isStateChange compares roots for the same reason.
        const Point uv = texture ? texture->rootTexCoords({qv.u, qv.v}) : Point{qv.u, qv.v};
        _vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(uv.x),
                             static_cast<float>(uv.y), channel(qv.color, 16), channel(qv.color, 8),
                             channel(qv.color, 0), static_cast<float>(qv.alpha * alpha), textured});
    }
    if (!textured)
        ++_untexturedQuads;
    ++_numQuads;
}

void QuadBatch::addQuadBatch(const QuadBatch& batch, double parentAlpha, const Matrix* modelViewMatrix,
                             BlendMode blendMode, const ColorTransform* color)
{
    if (batch._numQuads == 0)
        return;
    const double alpha = parentAlpha * batch.alpha();
    if (_numQuads == 0) {
        takeState(tintedWith(batch._tinted, alpha), batch._texture, batch._smoothing,
                  blendMode == BlendMode::Auto ? batch.blendMode() : blendMode,
                  color ? *color : batch.colorTransform().appliedAfter(batch._batchColor));
    } else if (batch._texture && !_texture) {
        _texture = batch._texture;
        _smoothing = batch._smoothing;
    }
    const Matrix& m = modelViewMatrix ? *modelViewMatrix : batch.transformationMatrix();
    _vertices.reserve(_vertices.size() + batch._vertices.size());
    for (const auto& bv : batch._vertices) {
        const Point p = m.transformPoint(bv.x, bv.y);
        // Texture coordinates already refer to the root texture, so they are copied; converting
        // them again would shift them.
        Vertex v = bv;
        v.x = static_cast<float>(p.x);
        v.y = static_cast<float>(p.y);
        v.a = static_cast<float>(bv.a * alpha);
        _vertices.push_back(v);
    }
    _untexturedQuads += batch._untexturedQuads;
    _numQuads += batch._numQuads;
}

bool QuadBatch::isStateChange(bool tinted, double alpha, const Texture* texture, TextureSmoothing smoothing,
                              BlendMode blendMode, const ColorTransform& color, int numQuads) const
{
    if (_numQuads == 0)
        return false;
    // 16383 quads make 65532 vertices, whose indices 0 to 65531 fit 16 bits.
    if (_numQuads + numQuads > MAX_NUM_QUADS)
        return true;
    if (this->blendMode() != blendMode || _batchColor != color || _tinted != tintedWith(tinted, alpha))
        return true;
    // A solid quad is drawn without the texture, so it takes no part in the texture's state.
    if (!_texture || !texture)
        return false;
    return &_texture->root() != &texture->root() || _texture->repeat() != texture->repeat() || _smoothing != smoothing;
}

Rectangle QuadBatch::getBounds(const DisplayObject* targetSpace) const
{
    const Matrix m = getTransformationMatrix(targetSpace);
    // An empty batch still has a place: a rectangle without size at its origin, seen from the
    // target space.
    if (_vertices.empty()) {
        const Point origin = m.transformPoint(0, 0);
        return {origin.x, origin.y, 0, 0};
    }
    double l = 0, t = 0, r = 0, b = 0;
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        const Point p = m.transformPoint(_vertices[i].x, _vertices[i].y);
        if (i == 0 || p.x < l)
            l = p.x;
        if (i == 0 || p.x > r)
            r = p.x;
        if (i == 0 || p.y < t)
            t = p.y;
        if (i == 0 || p.y > b)
            b = p.y;
    }
    return {l, t, r - l, b - t};
}

void QuadBatch::render(RenderSupport& support, double parentAlpha)
{
    if (_numQuads > 0 && !isDisposed())
        support.batchQuadBatch(*this, parentAlpha);
}

namespace {

void compileObject(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& batches, const Matrix& parentMatrix,
                   double parentAlpha, BlendMode parentBlend, const ColorTransform& parentColor, bool isRoot)
{
    Matrix matrix;
    double alpha = 1;
    BlendMode blend = parentBlend;
    ColorTransform color;
    // The root keeps the identity matrix and the default colour transform, so that its own are not
    // baked into the batches.
    if (!isRoot) {
        matrix = object.transformationMatrix();
        matrix.concat(parentMatrix);
        alpha = parentAlpha;
        blend = object.blendMode() == BlendMode::Auto ? parentBlend : object.blendMode();
        // The object's colour acts first and the parent's on its result; the order matters, since
        // multipliers and offsets do not commute.
        color = parentColor.appliedAfter(object.colorTransform());
    }

    auto batchFor = [&](bool tinted, double a, const Texture* texture, TextureSmoothing smoothing, int count) -> QuadBatch& {
        // Only the last batch is tried: adding to an earlier one would draw the object beneath
        // content that comes before it in the tree.
        if (batches.empty() || batches.back()->isStateChange(tinted, a, texture, smoothing, blend, color, count))
            batches.push_back(std::make_shared<QuadBatch>());
        return *batches.back();
    };

    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        const double childAlpha = isRoot ? 1 : alpha * object.alpha();
        for (int i = 0; i < container->numChildren(); ++i) {
            const auto child = container->getChildAt(i);
            if (child->hasVisibleArea())
                compileObject(*child, batches, matrix, childAlpha, blend, color, false);
        }
    } else if (auto* image = dynamic_cast<Image*>(&object)) {
        // Images are tried before quads, because an Image is a Quad too and would lose its texture
        // in the branch below. The check gets the alpha with the image's own included, while
        // addQuad multiplies that in itself.
        batchFor(image->tinted(), alpha * image->alpha(), image->texture().get(), image->smoothing(), 1)
            .addQuad(*image, alpha, image->texture(), image->smoothing(), &matrix, blend, &color);
    } else if (auto* quad = dynamic_cast<Quad*>(&object)) {
        batchFor(quad->tinted(), alpha * quad->alpha(), nullptr, TextureSmoothing::Bilinear, 1)
            .addQuad(*quad, alpha, nullptr, TextureSmoothing::Bilinear, &matrix, blend, &color);
    } else if (auto* batch = dynamic_cast<QuadBatch*>(&object)) {
        if (batch->numQuads() == 0)
            return;
        // The batch's object colour is already in `color`; its quads' own colour comes on top.
        const ColorTransform batchColor = color.appliedAfter(batch->batchColor());
        // A nested batch is copied whole, never split, so its full quad count must fit the last
        // batch or a new one is started.
        if (batches.empty() ||
            batches.back()->isStateChange(batch->tinted(), alpha * batch->alpha(), batch->texture().get(),
                                          batch->smoothing(), blend, batchColor, batch->numQuads()))
            batches.push_back(std::make_shared<QuadBatch>());
        batches.back()->addQuadBatch(*batch, alpha, &matrix, blend, &batchColor);
    }
}

} // namespace

void QuadBatch::compile(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& batches)
{
    // The batches are made anew on every call, so old ones still shared elsewhere keep their
    // content.
    batches.clear();
    compileObject(object, batches, Matrix{}, 1, BlendMode::Auto, ColorTransform{}, true);
}

} // namespace platform::display
