#pragma once
// A GL stage with the game's built atlases, fonts, layouts and strings, for the golden-image
// tests of the game's content.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/BuiltLayouts.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/data/FontData.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace content::testing {

class DrawnContent : public ::testing::Test {
  protected:
    static constexpr const char* FONTS[] = {"dejavu_sans_32", "dejavu_sans_bold_48", "dejavu_sans_bold_outline_24"};

    DrawnContent(platform::display::Rectangle stageBounds, std::uint32_t background) : framework{nullptr, nullptr, stageBounds}
    {
        using namespace platform::display;
        tindrel::utils::Debugger::enabled = false;
        framework.stage()->setColor(background);
        framework.nextFrame(0);
        fileLayouts();
        auto& context = *framework.context();
        addAtlasSprites([&](const std::string& png) { return GLTexture::fromBitmap(context, PngCodec::readFile(png)); },
                        [&](const std::string& name, std::shared_ptr<Texture> texture) {
                            env.assets->textures[name] = std::move(texture);
                        });
        for (const char* stem : FONTS) {
            const std::string base = builtContent(std::string("fonts/") + stem);
            const auto font = std::make_shared<BitmapFont>(GLTexture::fromBitmap(context, PngCodec::readFile(base + ".png")),
                                                           readFile(base + ".fnt"));
            faces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font));
            // Button labels are text fields of the display framework, which keeps its own table.
            TextField::registerBitmapFont(font);
        }
        useTheGameStrings();
    }
    ~DrawnContent() override
    {
        for (const auto& face : faces) {
            platform::display::TextField::unregisterBitmapFont(face, false);
            tindrel::ui::widget::TextField::unregisterBitmapFont(face);
        }
        tindrel::utils::Localization::dispose();
    }

    /// Registers every bitmap font of the game's font file with its size ranges, as the loading
    /// screen does, so that a layout's font family and size pick the face the game would draw.
    void useTheGameFonts()
    {
        using namespace platform::display;
        const auto file = platform::runtime::Value::parse(
            readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/fontData.json"));
        const tindrel::data::FontData ranges("fontData", file.get("fontData"));
        for (const auto& [family, list] : file.get("fontData").asMap())
            for (std::size_t i = 0; i < list.size(); ++i) {
                const auto font = std::make_shared<BitmapFont>(
                    GLTexture::fromBitmap(*framework.context(),
                                          PngCodec::readFile(builtContent(list.at(i).get("textureAsset").toString()))),
                    readFile(builtContent(list.at(i).get("fntFile").toString())));
                faces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font));
                TextField::registerBitmapFont(font);
            }
    }

    /// Makes the built particle configs and their textures known, so that emitters draw; a test
    /// that calls it seeds the emitters' stream (ParticleSystem::setDefaultRandom) to draw the
    /// same frame each run.
    void useBuiltParticles()
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(builtContent("particles"))) {
            const std::string name = "particles/" + entry.path().filename().string();
            if (entry.path().extension() == ".pex")
                env.assets->particleSystems[name] = tindrel::animation::particle::ParticleConfig::parse(readFile(entry.path()));
            else if (entry.path().extension() == ".png")
                env.assets->textures[name] = platform::display::GLTexture::fromBitmap(
                    *framework.context(), platform::display::PngCodec::readFile(entry.path().string()));
        }
    }

    /// Draws the stage and compares the frame with the golden image of that name.
    void expectStageMatches(const std::string& golden)
    {
        using namespace platform::display;
        framework.drawFrame();
        const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                         gltest::fixturePath("golden/" + golden),
                                                         gltest::goldenOutputDirectory(), 3, 0);
        EXPECT_TRUE(result.matches) << result.message;
    }

    platform::display::Framework framework;
    tindrel::ui::testing::LayoutEnvironment env;
    std::vector<std::string> faces;
};

} // namespace content::testing
