/*
 * Pins down how particle config XML becomes a ParticleConfig, through two entry points. The
 * lenient parse turns missing or unreadable numbers into zero or not-a-number and raises short
 * lifespans, yet it still refuses unknown blend codes and malformed XML. The strict parseChecked
 * agrees with it on a complete config, but rejects a number that is missing, not finite or out of
 * range, with a message that names the element. Most cases start from the complete text that
 * particletest::pex builds and swap a single element, so a failure points at that element.
 */
#include "tindrel/animation/particle/ParticleConfig.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numbers>

#include "platform/runtime/Error.hpp"
#include "tindrel/animation/particle/ParticleTestSupport.hpp"

using platform::runtime::DataError;
using platform::runtime::Error;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::animation::particle::ParticleConfig;

namespace {

// The configs give angles in degrees; the expected radians are written as fractions of this, so 45
// degrees is kPi / 4.
constexpr double kPi = std::numbers::pi;

} // namespace

TEST(ParticleConfigTest, EveryElementIsReadWithAnglesTurnedIntoRadians)
{
    // Nearly all values differ from one another, so two fields read from each other's element
    // would show up. Element names are matched as spelled here, including the capital F of
    // FinishParticleSizeVariance and the lower-case s of particleLifespanVariance. The root
    // element may have any name.
    const auto c = ParticleConfig::parse(R"(<anyRoot>
  <texture name="particles/spark.png"/>
  <sourcePositionVariance x="7" y="-3"/>
  <gravity x="1.5" y="-200"/>
  <emitterType value="1"/>
  <maxParticles value="120.9"/>
  <particleLifeSpan value="1.25"/>
  <particleLifespanVariance value="0.25"/>
  <startParticleSize value="40"/>
  <startParticleSizeVariance value="4"/>
  <finishParticleSize value="10"/>
  <FinishParticleSizeVariance value="2"/>
  <angle value="90"/>
  <angleVariance value="180"/>
  <rotationStart value="45"/>
  <rotationStartVariance value="30"/>
  <rotationEnd value="-90"/>
  <rotationEndVariance value="360"/>
  <speed value="150"/>
  <speedVariance value="20"/>
  <radialAcceleration value="-30"/>
  <radialAccelVariance value="3"/>
  <tangentialAcceleration value="60"/>
  <tangentialAccelVariance value="6"/>
  <maxRadius value="100"/>
  <maxRadiusVariance value="10"/>
  <minRadius value="5"/>
  <rotatePerSecond value="720"/>
  <rotatePerSecondVariance value="90"/>
  <startColor red="1" green="0.5" blue="0.25" alpha="0.75"/>
  <startColorVariance red="0.1" green="0.2" blue="0.3" alpha="0.4"/>
  <finishColor red="0" green="1" blue="0" alpha="0"/>
  <finishColorVariance red="0.5" green="0.5" blue="0.5" alpha="0.5"/>
  <blendFuncSource value="770"/>
  <blendFuncDestination value="771"/>
</anyRoot>)");
    EXPECT_EQ(c->textureName, "particles/spark.png");
    EXPECT_EQ(c->emitterXVariance, 7);
    // A variance keeps its sign; it is not turned into a magnitude on reading.
    EXPECT_EQ(c->emitterYVariance, -3);
    EXPECT_EQ(c->gravityX, 1.5);
    EXPECT_EQ(c->gravityY, -200);
    EXPECT_EQ(c->emitterType, 1);
    // The count is cut to a whole number, not rounded: 120.9 gives 120, where rounding would give
    // 121.
    EXPECT_EQ(c->maxNumParticles, 120);
    EXPECT_EQ(c->lifespan, 1.25);
    EXPECT_EQ(c->lifespanVariance, 0.25);
    EXPECT_EQ(c->startSize, 40);
    EXPECT_EQ(c->startSizeVariance, 4);
    EXPECT_EQ(c->endSize, 10);
    EXPECT_EQ(c->endSizeVariance, 2);
    // Converted angles are compared with a few units of rounding allowed, as 90 * pi / 180 need
    // not equal pi / 2 bit for bit. The unconverted numbers around them must match exactly.
    EXPECT_DOUBLE_EQ(c->emitAngle, kPi / 2);
    EXPECT_DOUBLE_EQ(c->emitAngleVariance, kPi);
    EXPECT_DOUBLE_EQ(c->startRotation, kPi / 4);
    EXPECT_DOUBLE_EQ(c->startRotationVariance, kPi / 6);
    EXPECT_DOUBLE_EQ(c->endRotation, -kPi / 2);
    EXPECT_DOUBLE_EQ(c->endRotationVariance, 2 * kPi);
    EXPECT_EQ(c->speed, 150);
    EXPECT_EQ(c->speedVariance, 20);
    EXPECT_EQ(c->radialAcceleration, -30);
    EXPECT_EQ(c->radialAccelerationVariance, 3);
    EXPECT_EQ(c->tangentialAcceleration, 60);
    EXPECT_EQ(c->tangentialAccelerationVariance, 6);
    EXPECT_EQ(c->maxRadius, 100);
    EXPECT_EQ(c->maxRadiusVariance, 10);
    EXPECT_EQ(c->minRadius, 5);
    // Turns beyond a full circle are kept, not wrapped: 720 degrees per second is two turns, 4 *
    // pi.
    EXPECT_DOUBLE_EQ(c->rotatePerSecond, 4 * kPi);
    EXPECT_DOUBLE_EQ(c->rotatePerSecondVariance, kPi / 2);
    EXPECT_EQ(c->startColor.red, 1);
    EXPECT_EQ(c->startColor.green, 0.5);
    EXPECT_EQ(c->startColor.blue, 0.25);
    EXPECT_EQ(c->startColor.alpha, 0.75);
    EXPECT_EQ(c->startColorVariance.alpha, 0.4);
    EXPECT_EQ(c->endColor.green, 1);
    EXPECT_EQ(c->endColorVariance.blue, 0.5);
    EXPECT_EQ(c->blendFactorSource, 770u);
    EXPECT_EQ(c->blendFactorDestination, 771u);
}

TEST(ParticleConfigTest, MissingValuesReadAsZeroOrNotANumberAndTheLifespanNeverFallsBelowAHundredth)
{
    // Only the texture is given, so each number checked below is the result of a missing element.
    // Whole-number fields come back as 0 and floating-point ones as not-a-number, so code that
    // uses a leniently read config must be ready for both.
    const auto empty = ParticleConfig::parse("<config><texture name=\"t.png\"/></config>");
    EXPECT_EQ(empty->maxNumParticles, 0);
    EXPECT_EQ(empty->emitterType, 0);
    EXPECT_EQ(empty->blendFactorSource, 0u);
    EXPECT_EQ(empty->blendFactorDestination, 0u);
    EXPECT_TRUE(std::isnan(empty->speed));
    EXPECT_TRUE(std::isnan(empty->startColor.red));
    // The lower bound also catches the not-a-number of a missing lifespan, which keeps
    // maxParticles divided by lifespan a usable emission rate.
    EXPECT_EQ(empty->lifespan, 0.01);

    // Values under the bound are raised to it, and 0.01 itself stays. Text is read up to the first
    // character that is no part of a number, so "0.5s" gives 0.5, while "junk" has no number at
    // all and ends at the bound like a missing value.
    const struct {
        const char* text;
        double lifespan;
    } cases[] = {{"0.001", 0.01}, {"-2", 0.01}, {"0.01", 0.01}, {"0.5s", 0.5}, {"junk", 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto config = ParticleConfig::parse(
            particletest::pex({{"particleLifeSpan", std::string("<particleLifeSpan value=\"") + c.text + "\"/>"}}));
        EXPECT_EQ(config->lifespan, c.lifespan);
    }
}

TEST(ParticleConfigTest, BlendCodesOutsideTheTableAreRefusedWithTheirCode)
{
    // The accepted codes are 0, 1 and the run from 768 to 775; each is returned unchanged, only as
    // an unsigned value. Zero has to be among them, since a missing blend element reads as 0 and
    // must still parse.
    for (const int code : {0, 1, 768, 769, 770, 771, 772, 773, 774, 775})
        EXPECT_EQ(ParticleConfig::checkBlendFactor(code), static_cast<std::uint32_t>(code));
    // Blend codes are checked even by the lenient parse, for source and destination alike. 776
    // lies one past the end of the accepted run.
    EXPECT_THAT([] { ParticleConfig::parse(particletest::pex({{"blendFuncSource", R"(<blendFuncSource value="5"/>)"}})); },
                ThrowsMessage<Error>(StrEq("unsupported blending function: 5")));
    EXPECT_THAT(
        [] { ParticleConfig::parse(particletest::pex({{"blendFuncDestination", R"(<blendFuncDestination value="776"/>)"}})); },
        ThrowsMessage<Error>(StrEq("unsupported blending function: 776")));
}

TEST(ParticleConfigTest, TextThatIsNoXmlIsADataError)
{
    // Neither element is closed. Only the start of the message is compared, which leaves the
    // parser's own description free to vary.
    EXPECT_THAT([] { ParticleConfig::parse("<particleEmitterConfig><speed value=\"1\">"); },
                ThrowsMessage<DataError>(StartsWith("Invalid particle config XML: ")));
}

TEST(ParticleConfigTest, ACheckedReadOfACompleteConfigGivesWhatTheLenientReadGives)
{
    // Samples one field of several kinds: a plain number, a converted angle, a whole number and a
    // colour channel.
    const auto lenient = ParticleConfig::parse(particletest::pex());
    const auto checked = ParticleConfig::parseChecked(particletest::pex());
    EXPECT_EQ(checked->speed, lenient->speed);
    EXPECT_EQ(checked->emitAngle, lenient->emitAngle);
    EXPECT_EQ(checked->maxNumParticles, lenient->maxNumParticles);
    EXPECT_EQ(checked->startColor.green, lenient->startColor.green);
}

namespace {

// One refused value: `name` becomes the test's suffix, `element` is the key pex() looks up, `line`
// is the XML put in its place, and `message` is the complete expected text. GoogleTest allows only
// letters, digits and underscores in `name`, and it must be unique within the list.
struct BadParticleValue {
    const char* name;
    const char* element;
    const char* line;
    const char* message;
};

class ParticleConfigCheckedTest : public testing::TestWithParam<BadParticleValue> {};

} // namespace

TEST_P(ParticleConfigCheckedTest, ANumberThatIsMissingNotFiniteOrBeyondItsRangeIsRefusedByName)
{
    const BadParticleValue& bad = GetParam();
    // The rest of the config stays valid, so the error can come only from the swapped element.
    const std::string text = particletest::pex({{bad.element, bad.line}});
    EXPECT_THAT([&] { ParticleConfig::parseChecked(text); }, ThrowsMessage<DataError>(StrEq(bad.message)));
    // The emitter's own read stays lenient.
    EXPECT_NO_THROW(ParticleConfig::parse(text));
}

// The cases separate two refusals. 1e308 still fits a double, so it is "out of range", whereas
// 1e999 overflows to infinity and is "no finite number", like "nan" and "up". The message quotes
// the attribute as written in the XML. An attribute that is absent, such as gravity y, is reported
// as missing without a quoted value.
INSTANTIATE_TEST_SUITE_P(
    BadValues, ParticleConfigCheckedTest,
    testing::Values(
        BadParticleValue{"HugeSpeed", "speed", R"(<speed value="1e308"/>)",
                         R"(Invalid particle config value: speed value="1e308" is out of range)"},
        BadParticleValue{"NotANumberSize", "startParticleSize", R"(<startParticleSize value="nan"/>)",
                         R"(Invalid particle config value: startParticleSize value="nan" is no finite number)"},
        BadParticleValue{"InfiniteLifespan", "particleLifeSpan", R"(<particleLifeSpan value="1e999"/>)",
                         R"(Invalid particle config value: particleLifeSpan value="1e999" is no finite number)"},
        BadParticleValue{"TextForAnAngle", "angle", R"(<angle value="up"/>)",
                         R"(Invalid particle config value: angle value="up" is no finite number)"},
        BadParticleValue{"MissingGravityY", "gravity", R"(<gravity x="0"/>)",
                         "Invalid particle config value: gravity y is missing"},
        BadParticleValue{"ColourAboveOne", "startColor", R"(<startColor red="2" green="0" blue="0" alpha="1"/>)",
                         R"(Invalid particle config value: startColor red="2" is out of range)"},
        BadParticleValue{"AMillionParticles", "maxParticles", R"(<maxParticles value="1000000"/>)",
                         R"(Invalid particle config value: maxParticles value="1000000" is out of range)"},
        BadParticleValue{"NegativeParticles", "maxParticles", R"(<maxParticles value="-1"/>)",
                         R"(Invalid particle config value: maxParticles value="-1" is out of range)"}),
    [](const testing::TestParamInfo<BadParticleValue>& info) { return std::string(info.param.name); });
