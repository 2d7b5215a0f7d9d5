#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::ui {

/// The common part of the component set's images: a display object of a settable width and
/// height, drawn as rectangular pieces of one texture. Every piece is a quad of that texture,
/// so a whole image, and neighbouring images of the same texture or atlas, go into one batch.
/// Setting the size lays the pieces out again (the object's scale is left alone). Cuts between
/// pieces fall on whole device pixels at the component set's global scale factor, so that no
/// seam is drawn across a pixel. The image shares its texture, which must outlive it.
class SlicedImage : public display::DisplayObject {
public:
    /// Where a piece lies in the image's own space, and which part of the texture it shows
    /// (texture coordinates, 0 to 1 across the texture).
    struct Piece {
        display::Rectangle bounds;
        display::Rectangle texCoords;
        bool operator==(const Piece&) const = default;
    };

    const std::shared_ptr<display::Texture>& texture() const { return _texture; }
    display::TextureSmoothing smoothing() const { return _smoothing; }
    void setSmoothing(display::TextureSmoothing smoothing) { _smoothing = smoothing; }

    /// The size in the image's own space, before its scale; a negative or non-number value is 0.
    double explicitWidth() const { return _width; }
    double explicitHeight() const { return _height; }
    void setWidth(double value) override;
    void setHeight(double value) override;

    /// The pieces for the current size, in drawing order; pieces of no area are left out.
    const std::vector<Piece>& pieces() const;

    display::Rectangle getBounds(const display::DisplayObject* targetSpace) const override;
    void render(display::RenderSupport& support, double parentAlpha) override;

protected:
    /// Throws runtime::Error "A component image needs a texture" for a null texture.
    SlicedImage(std::shared_ptr<display::Texture> texture, double width, double height);

    /// Lays the pieces out for a size of width by height.
    virtual void layoutPieces(double width, double height, std::vector<Piece>& out) const = 0;
    /// Marks the layout stale (for subclasses whose slices change).
    void invalidate() { _stale = true; }
    /// A position rounded to the nearest device pixel at the global scale factor.
    static double snap(double value);
    /// The four edges, along one axis of `length`, of a first cap, a stretching middle and a
    /// last cap that keep their sizes; caps longer together than `length` shrink in proportion
    /// and leave no middle.
    static std::array<double, 4> edges(double first, double last, double length);

private:
    std::shared_ptr<display::Texture> _texture;
    display::TextureSmoothing _smoothing = display::TextureSmoothing::Bilinear;
    double _width;
    double _height;
    mutable std::vector<Piece> _pieces;
    mutable bool _stale = true;
    /// A quad refilled for each piece while drawing; batches copy it.
    class PieceQuad : public display::Quad {
    public:
        PieceQuad() : Quad(0, 0) {}
        void fill(const Piece& piece);
    };
    PieceQuad _quad;
};

} // namespace platform::ui
