#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Object.hpp"
#include "tindrel/utils/ColorArgb.hpp"

namespace tindrel::animation::particle {

/// A particle config file (".pex" XML) read into the emitter parameters it sets. The root
/// element's name is not looked at; its direct children name the parameters. Whole numbers are
/// the integer at the start of the "value" text (0 when missing), real numbers the number at
/// the start of the text (not a number when missing). Angles are read in degrees and kept in
/// radians; the lifespan is at least 0.01 seconds; blend codes are checked. The asset manager
/// keeps one per loaded config under its asset name; emitters copy what they need from it.
class ParticleConfig : public platform::runtime::Object {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.animation.particle";
    static inline const std::string UNSUPPORTED_BLEND = "unsupported blending function: ";
    static inline const std::string NULL_TEXTURE = "texture must not be null";
    static inline const std::string BAD_XML = "Invalid particle config XML: ";
    static inline const std::string BAD_VALUE = "Invalid particle config value: ";
    /// The largest magnitude a checked config's real numbers may have (pixels, seconds,
    /// degrees); colour channels stay within 1, and "maxParticles" within 0 and 8192.
    static constexpr double MAX_MAGNITUDE = 1e6;

    /// Reads the XML text. Throws runtime::DataError BAD_XML and the parser's description for
    /// text that is no XML document, and runtime::Error UNSUPPORTED_BLEND and the code for a
    /// blend code outside 0, 1 and 768 to 775. An empty texture name is kept (the emitter
    /// refuses it).
    static std::shared_ptr<ParticleConfig> parse(std::string_view xmlText);
    /// Reads the text as parse does, and also refuses, with runtime::DataError BAD_VALUE and
    /// the element, the attribute and why ("speed value=\"1e308\" is out of range"), a number
    /// that is missing, not finite or beyond its range: what a content author's config must
    /// hold before the game shows it.
    static std::shared_ptr<ParticleConfig> parseChecked(std::string_view xmlText);
    /// Throws runtime::Error UNSUPPORTED_BLEND and the code unless `code` is a blend code.
    static std::uint32_t checkBlendFactor(std::int64_t code);

    std::string qualifiedClassName() const override { return PACKAGE + "::ParticleConfig"; }

    std::string textureName;
    double emitterXVariance = 0, emitterYVariance = 0;
    double gravityX = 0, gravityY = 0;
    int emitterType = 0;
    int maxNumParticles = 0;
    double lifespan = 0.01, lifespanVariance = 0;
    double startSize = 0, startSizeVariance = 0;
    double endSize = 0, endSizeVariance = 0;
    double emitAngle = 0, emitAngleVariance = 0;
    double startRotation = 0, startRotationVariance = 0;
    double endRotation = 0, endRotationVariance = 0;
    double speed = 0, speedVariance = 0;
    double radialAcceleration = 0, radialAccelerationVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    double maxRadius = 0, maxRadiusVariance = 0;
    double minRadius = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
    utils::ColorArgb startColor, startColorVariance;
    utils::ColorArgb endColor, endColorVariance;
    std::uint32_t blendFactorSource = 1;
    std::uint32_t blendFactorDestination = 771;

private:
    static std::shared_ptr<ParticleConfig> read(std::string_view xmlText, bool checked);
};

} // namespace tindrel::animation::particle
