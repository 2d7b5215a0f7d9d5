#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Matrix.hpp"
#include "tindrel/animation/puppet/AnimationGuide.hpp"

namespace tindrel::animation::puppet {

/// One keyframe of a part's track: where the part is, in which layer, in which colours, and
/// whether it shows, from its frame index on. A fresh keyframe is hidden. The guide, when there
/// is one, belongs to the keyframe's animation, which shares it with every puppet playing it.
struct AnimationFrame {
    using Matrix = platform::display::Matrix;

    Matrix matrix;
    int layer = 0;
    bool hidden = true;
    int frameIndex = -1;
    std::uint32_t colorMultiplier = 0;
    std::uint32_t colorOffset = 0;
    /// The file gives a u16; a slave puppet part shows this frame of its own animation.
    int userData = 0;
    bool hasUserData = false;
    std::shared_ptr<AnimationGuide> guide;

    /// The matrix, bent by the guide when there is one (a new matrix each time).
    Matrix fullMatrix() const { return guide ? guide->applyTo(matrix) : matrix; }
};

} // namespace tindrel::animation::puppet
