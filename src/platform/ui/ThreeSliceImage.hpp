#pragma once
#include <memory>

#include "platform/ui/SlicedImage.hpp"

namespace platform::ui {

/// An image cut into three pieces along one direction: a first cap and a last cap that keep
/// their length, and a middle that stretches between them. Across the direction all three
/// stretch together. Shorter than its caps together, the caps shrink in proportion. It starts
/// at the texture's size.
class ThreeSliceImage : public SlicedImage {
public:
    enum class Direction { Horizontal, Vertical };

    /// `first` is the first cap's length and `second` the middle's, in texture pixels along
    /// `direction`; the last cap is the rest of the texture. Throws runtime::Error "The slices
    /// first and second do not fit into the texture's n pixels" when either is negative or
    /// both together exceed the texture.
    ThreeSliceImage(std::shared_ptr<display::Texture> texture, double first, double second,
                    Direction direction = Direction::Horizontal);

    double firstRegionSize() const { return _first; }
    double secondRegionSize() const { return _second; }
    Direction direction() const { return _direction; }

protected:
    void layoutPieces(double width, double height, std::vector<Piece>& out) const override;

private:
    double _first;
    double _second;
    Direction _direction;
};

} // namespace platform::ui
