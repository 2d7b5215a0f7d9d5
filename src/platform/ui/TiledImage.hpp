#pragma once
#include <memory>

#include "platform/ui/SlicedImage.hpp"

namespace platform::ui {

/// An image that repeats its texture from its top-left corner over its own width and height
/// instead of stretching it: one piece per copy, the copies of the last column and row cut
/// off where the image ends. It works for any texture, an atlas entry included, and leaves
/// the texture's own settings alone. It starts at the texture's size.
class TiledImage : public SlicedImage {
public:
    /// Throws runtime::Error for a null texture.
    explicit TiledImage(std::shared_ptr<display::Texture> texture);

protected:
    void layoutPieces(double width, double height, std::vector<Piece>& out) const override;
};

} // namespace platform::ui
