/*
 * Turns the XML text of a particle config into a ParticleConfig. parse and parseChecked both go
 * through read, which loads the document and fetches each parameter by element name with a
 * NumberReader. The reader's checked flag decides whether a missing or out-of-range number becomes
 * a fallback value or an error. Malformed XML and unknown blend codes are refused in both modes.
 * Because values are found by name, the order of the elements does not matter, and the first of
 * several equal names counts.
 */
#include "tindrel/animation/particle/ParticleConfig.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <pugixml.hpp>

#include "platform/runtime/Error.hpp"

namespace tindrel::animation::particle {

namespace {

using platform::runtime::Error;

// Radians per degree: 90 * kDegrees is about 1.571.
constexpr double kDegrees = std::numbers::pi / 180.0;

/// The emitter's own capacity limit: a config may not ask for more particles.
constexpr int MAX_PARTICLES = 8192;

/// Reads a config's numbers: leniently for the emitter (a missing real reads as not-a-number,
/// a missing whole number as 0), or checked, refusing what is missing, not finite or too large.
struct NumberReader {
    // Held by reference, so a reader must not outlive the node it was made from.
    const pugi::xml_node& root;
    bool checked;

    [[noreturn]] void refuse(const char* element, const char* attribute, const pugi::xml_attribute& a,
                             const char* why) const
    {
        throw platform::runtime::DataError(ParticleConfig::BAD_VALUE + element + " " + attribute +
                                           (a ? "=\"" + std::string(a.value()) + "\"" : std::string()) + " " + why);
    }

    // The number at the start of an attribute's text, as a lenient reader of numbers would read it.
    double real(const char* element, const char* attribute = "value",
                double limit = ParticleConfig::MAX_MAGNITUDE) const
    {
        // A missing element gives an empty node, and that gives an empty attribute, so one test of
        // the attribute covers both cases.
        const pugi::xml_attribute a = root.child(element).attribute(attribute);
        double value = std::numeric_limits<double>::quiet_NaN();
        if (a) {
            const char* text = a.value();
            char* end = nullptr;
            // strtod takes the longest number at the start of the text: "12px" gives 12. With no
            // number there, end stays at text and the value remains not-a-number.
            const double read = std::strtod(text, &end);
            if (end != text)
                value = read;
        }
        if (checked) {
            if (!a)
                refuse(element, attribute, a, "is missing");
            // strtod also accepts "inf" and "nan" and turns "1e999" into infinity. This test must
            // come before the range test, because not-a-number would pass that comparison.
            if (!std::isfinite(value))
                refuse(element, attribute, a, "is no finite number");
            if (std::fabs(value) > limit)
                refuse(element, attribute, a, "is out of range");
        }
        return value;
    }

    std::int64_t whole(const char* element, std::int64_t low = std::numeric_limits<std::int64_t>::min(),
                       std::int64_t high = std::numeric_limits<std::int64_t>::max()) const
    {
        const pugi::xml_attribute a = root.child(element).attribute("value");
        if (!a) {
            if (checked)
                refuse(element, "value", a, "is missing");
            return 0;
        }
        // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
        // would otherwise be mistaken for this call's result.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(a.value(), &end, 10);
        // The bounds apply to checked reads only: 9000 for "maxParticles" is refused here, while a
        // lenient read returns it unchanged.
        if (checked && (end == a.value() || errno == ERANGE || value < low || value > high))
            refuse(element, "value", a, "is out of range");
        // Overflowing text reads as 0, the same as a missing value or text without digits.
        return errno == ERANGE ? 0 : value;
    }

    utils::ColorArgb color(const char* element) const
    {
        // The limit of 1 applies to the magnitude, so a checked channel may lie between -1 and 1.
        return {real(element, "red", 1), real(element, "green", 1), real(element, "blue", 1),
                real(element, "alpha", 1)};
    }
};

int toInt(std::int64_t value)
{
    // Limits the value before the cast, which could otherwise change its sign: 3000000000 becomes
    // 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

} // namespace

std::uint32_t ParticleConfig::checkBlendFactor(std::int64_t code)
{
    // 775 passes and 776 throws. A code missing from a lenient config reads as 0, which passes.
    if (code == 0 || code == 1 || (code >= 768 && code <= 775))
        return static_cast<std::uint32_t>(code);
    throw Error(UNSUPPORTED_BLEND + std::to_string(code));
}

std::shared_ptr<ParticleConfig> ParticleConfig::parse(std::string_view xmlText)
{
    return read(xmlText, false);
}

std::shared_ptr<ParticleConfig> ParticleConfig::parseChecked(std::string_view xmlText)
{
    return read(xmlText, true);
}

std::shared_ptr<ParticleConfig> ParticleConfig::read(std::string_view xmlText, bool checked)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed)
        throw platform::runtime::DataError(BAD_XML + parsed.description());
    const pugi::xml_node root = document.document_element();
    const NumberReader r{root, checked};

    auto config = std::make_shared<ParticleConfig>();
    ParticleConfig& c = *config;
    c.textureName = root.child("texture").attribute("name").value();
    c.emitterXVariance = r.real("sourcePositionVariance", "x");
    c.emitterYVariance = r.real("sourcePositionVariance", "y");
    c.gravityX = r.real("gravity", "x");
    c.gravityY = r.real("gravity", "y");
    c.emitterType = toInt(r.whole("emitterType"));
    c.maxNumParticles = toInt(r.whole("maxParticles", 0, MAX_PARTICLES));
    // Not-a-number fails the comparison too and becomes the floor.
    const double lifespan = r.real("particleLifeSpan");
    // 0.001 and negative lifespans become 0.01 as well. The floor keeps the emitter's division of
    // particle count by lifespan away from zero.
    c.lifespan = lifespan >= 0.01 ? lifespan : 0.01;
    c.lifespanVariance = r.real("particleLifespanVariance");
    c.startSize = r.real("startParticleSize");
    c.startSizeVariance = r.real("startParticleSizeVariance");
    c.endSize = r.real("finishParticleSize");
    // Element names are matched case-sensitively, so the capital F is part of the name being
    // looked up.
    c.endSizeVariance = r.real("FinishParticleSizeVariance");
    c.emitAngle = r.real("angle") * kDegrees;
    c.emitAngleVariance = r.real("angleVariance") * kDegrees;
    c.startRotation = r.real("rotationStart") * kDegrees;
    c.startRotationVariance = r.real("rotationStartVariance") * kDegrees;
    c.endRotation = r.real("rotationEnd") * kDegrees;
    c.endRotationVariance = r.real("rotationEndVariance") * kDegrees;
    c.speed = r.real("speed");
    c.speedVariance = r.real("speedVariance");
    c.radialAcceleration = r.real("radialAcceleration");
    c.radialAccelerationVariance = r.real("radialAccelVariance");
    c.tangentialAcceleration = r.real("tangentialAcceleration");
    c.tangentialAccelerationVariance = r.real("tangentialAccelVariance");
    c.maxRadius = r.real("maxRadius");
    c.maxRadiusVariance = r.real("maxRadiusVariance");
    c.minRadius = r.real("minRadius");
    c.rotatePerSecond = r.real("rotatePerSecond") * kDegrees;
    c.rotatePerSecondVariance = r.real("rotatePerSecondVariance") * kDegrees;
    c.startColor = r.color("startColor");
    c.startColorVariance = r.color("startColorVariance");
    c.endColor = r.color("finishColor");
    c.endColorVariance = r.color("finishColorVariance");
    c.blendFactorSource = checkBlendFactor(r.whole("blendFuncSource"));
    c.blendFactorDestination = checkBlendFactor(r.whole("blendFuncDestination"));
    return config;
}

} // namespace tindrel::animation::particle
