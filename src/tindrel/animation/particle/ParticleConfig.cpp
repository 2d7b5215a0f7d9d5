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

constexpr double kDegrees = std::numbers::pi / 180.0;

// The number at the start of an attribute's text, as a lenient reader of numbers would read it.
double readReal(const pugi::xml_node& parent, const char* element, const char* attribute = "value")
{
    const pugi::xml_attribute a = parent.child(element).attribute(attribute);
    if (!a)
        return std::numeric_limits<double>::quiet_NaN();
    const char* text = a.value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text ? std::numeric_limits<double>::quiet_NaN() : value;
}

std::int64_t readWhole(const pugi::xml_node& parent, const char* element)
{
    const pugi::xml_attribute a = parent.child(element).attribute("value");
    if (!a)
        return 0;
    errno = 0;
    const long long value = std::strtoll(a.value(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

utils::ColorArgb readColor(const pugi::xml_node& parent, const char* element)
{
    return {readReal(parent, element, "red"), readReal(parent, element, "green"), readReal(parent, element, "blue"),
            readReal(parent, element, "alpha")};
}

int toInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

} // namespace

std::uint32_t ParticleConfig::checkBlendFactor(std::int64_t code)
{
    if (code == 0 || code == 1 || (code >= 768 && code <= 775))
        return static_cast<std::uint32_t>(code);
    throw Error(UNSUPPORTED_BLEND + std::to_string(code));
}

std::shared_ptr<ParticleConfig> ParticleConfig::parse(std::string_view xmlText)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed)
        throw platform::runtime::DataError(BAD_XML + parsed.description());
    const pugi::xml_node root = document.document_element();

    auto config = std::make_shared<ParticleConfig>();
    ParticleConfig& c = *config;
    c.textureName = root.child("texture").attribute("name").value();
    c.emitterXVariance = readReal(root, "sourcePositionVariance", "x");
    c.emitterYVariance = readReal(root, "sourcePositionVariance", "y");
    c.gravityX = readReal(root, "gravity", "x");
    c.gravityY = readReal(root, "gravity", "y");
    c.emitterType = toInt(readWhole(root, "emitterType"));
    c.maxNumParticles = toInt(readWhole(root, "maxParticles"));
    // Not-a-number fails the comparison too and becomes the floor.
    const double lifespan = readReal(root, "particleLifeSpan");
    c.lifespan = lifespan >= 0.01 ? lifespan : 0.01;
    c.lifespanVariance = readReal(root, "particleLifespanVariance");
    c.startSize = readReal(root, "startParticleSize");
    c.startSizeVariance = readReal(root, "startParticleSizeVariance");
    c.endSize = readReal(root, "finishParticleSize");
    c.endSizeVariance = readReal(root, "FinishParticleSizeVariance");
    c.emitAngle = readReal(root, "angle") * kDegrees;
    c.emitAngleVariance = readReal(root, "angleVariance") * kDegrees;
    c.startRotation = readReal(root, "rotationStart") * kDegrees;
    c.startRotationVariance = readReal(root, "rotationStartVariance") * kDegrees;
    c.endRotation = readReal(root, "rotationEnd") * kDegrees;
    c.endRotationVariance = readReal(root, "rotationEndVariance") * kDegrees;
    c.speed = readReal(root, "speed");
    c.speedVariance = readReal(root, "speedVariance");
    c.radialAcceleration = readReal(root, "radialAcceleration");
    c.radialAccelerationVariance = readReal(root, "radialAccelVariance");
    c.tangentialAcceleration = readReal(root, "tangentialAcceleration");
    c.tangentialAccelerationVariance = readReal(root, "tangentialAccelVariance");
    c.maxRadius = readReal(root, "maxRadius");
    c.maxRadiusVariance = readReal(root, "maxRadiusVariance");
    c.minRadius = readReal(root, "minRadius");
    c.rotatePerSecond = readReal(root, "rotatePerSecond") * kDegrees;
    c.rotatePerSecondVariance = readReal(root, "rotatePerSecondVariance") * kDegrees;
    c.startColor = readColor(root, "startColor");
    c.startColorVariance = readColor(root, "startColorVariance");
    c.endColor = readColor(root, "finishColor");
    c.endColorVariance = readColor(root, "finishColorVariance");
    c.blendFactorSource = checkBlendFactor(readWhole(root, "blendFuncSource"));
    c.blendFactorDestination = checkBlendFactor(readWhole(root, "blendFuncDestination"));
    return config;
}

} // namespace tindrel::animation::particle
