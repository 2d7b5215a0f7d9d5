#pragma once
#include <memory>

#include "platform/display/Rectangle.hpp"
#include "platform/ui/SlicedImage.hpp"

namespace platform::ui {

/// An image cut into nine pieces by a centre rectangle of its texture: the four corners keep
/// their size, the top and bottom edges stretch across, the left and right edges down, and the
/// centre both ways. Smaller than its corners together, the corners shrink in proportion. It
/// starts at the texture's size.
class NineSliceImage : public SlicedImage {
public:
    /// `centre` is in texture pixels (points times the texture's scale). Throws runtime::Error
    /// "The centre rectangle (x, y, w, h) does not lie inside the texture of w x h pixels" when
    /// it reaches outside the texture or has a negative side.
    NineSliceImage(std::shared_ptr<display::Texture> texture, const display::Rectangle& centre);

    const display::Rectangle& centre() const { return _centre; }

protected:
    void layoutPieces(double width, double height, std::vector<Piece>& out) const override;

private:
    display::Rectangle _centre;
};

} // namespace platform::ui
