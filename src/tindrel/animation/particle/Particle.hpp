#pragma once
#include <cstdint>

#include "tindrel/utils/ColorArgb.hpp"

namespace tindrel::animation::particle {

/// One particle of an emitter: a plain record that the emitter reuses when the particle dies.
/// Positions are in the emitter's coordinates; times in seconds; angles in radians.
struct Particle {
    double x = 0, y = 0;
    /// Drawn size divided by the texture width.
    double scale = 1;
    double rotation = 0;
    /// Packed 0xRRGGBB handed to the vertices.
    std::uint32_t color = 0xFFFFFF;
    double alpha = 1;
    /// The particle is dead when currentTime has reached totalTime.
    double currentTime = 0, totalTime = 1;
    utils::ColorArgb colorArgb, colorArgbDelta;
    double startX = 0, startY = 0;
    double velocityX = 0, velocityY = 0;
    double radialAcceleration = 0, tangentialAcceleration = 0;
    double emitRadius = 0, emitRadiusDelta = 0;
    double emitRotation = 0, emitRotationDelta = 0;
    double rotationDelta = 0, scaleDelta = 0;
};

} // namespace tindrel::animation::particle
