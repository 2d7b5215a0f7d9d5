// The robots' built puppets drawn with the built robot and shield atlases, compared with golden
// images: every robot type in its key poses, the player and an enemy facing each other when
// they have arrived, and a physical shield throwing an attack back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/Clock.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/data/StaticDataManager.hpp"

using platform::runtime::Value;
using namespace tindrel::animation::puppet;

namespace {

// Composes robots from their data records, steps their animations by hand to a chosen frame and
// checks them both by measured bounds and by golden images. The base fixture registers the atlas
// sprites and reads the robot and equipment data; from these a puppet is built, scaled, placed,
// advanced frame by frame and added to the stage. Bounds are measured from the puppet's parts once
// it is on the stage. Time comes from a manual clock and fixed steps, so a pose depends on its
// frame number and not on the speed of the machine.
constexpr double FRAME = 1000.0 / 24;

class TheRobotsDrawn : public content::testing::DrawnContent {
  protected:
    explicit TheRobotsDrawn(platform::display::Rectangle bounds = {0, 0, 1720, 1200}) : DrawnContent(bounds, 0x2B3145)
    {
        // The engine holds a plain pointer to this fixture's loop, so the destructor has to clear
        // it before the loop member goes away.
        tindrel::Engine::setGameLoop(&loop);
        using namespace platform::display;
        auto& context = *framework.context();
        for (const std::string stem : {"textures/shared/robots", "textures/shared/fx_sheet"}) {
            TextureAtlas atlas(
                GLTexture::fromBitmap(context, PngCodec::readFile(content::testing::builtContent(stem + ".png"))),
                content::testing::readFile(content::testing::builtContent(stem + ".xml")));
            // The pixels come from a .png, but each sprite is registered under the .atf name, for
            // example "textures/shared/fx_sheet.atf:basicShield_loop_0004", which is also how the
            // tests ask for it.
            for (const auto& sprite : atlas.getNames())
                env.assets->textures[stem + ".atf:" + sprite] = atlas.getTexture(sprite);
        }
        robots =
            Value::parse(content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/robots.json"))
                .get("robots");
        equipment = Value::parse(
            content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/botEquipment.json"));
    }
    ~TheRobotsDrawn() override
    {
        tindrel::Engine::setGameLoop(nullptr);
        tindrel::data::StaticDataManager::dispose();
    }

    std::shared_ptr<tindrel::data::StaticData> readPuppetFile(const std::string& path)
    {
        // The bytes need a name of their own: the view below only points into them, and they must
        // last until the read has returned.
        const std::string bytes = content::testing::readFile(content::testing::builtContent(path));
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return PuppetFileReader::read(path, view, tindrel::data::StaticDataManager::instance());
    }

    /// A puppet of the robot type wearing its base items, composed as the robot view composes it.
    std::shared_ptr<Puppet> robot(const std::string& type)
    {
        const Value record = robots.get(type);
        auto set = std::dynamic_pointer_cast<AnimationSet>(readPuppetFile(record.get("baseAnimationFile").asString()));
        const auto& [mapFile, mapKey] = *record.get("componentMaps").at(0).asMap().begin();
        auto typeMap = std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile(mapFile));
        // The equipment is merged into a copy, so the map that was read for the robot type stays
        // as it was.
        auto map = typeMap->copy();
        const auto equipmentMap =
            std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile("puppets/robots/equipment.cmp"));
        // For each base item, only the entries for the very point it is worn on count, and only if
        // they have a component map key. The names gathered from such an entry tell the merge
        // which equipment components to take.
        for (const auto& [point, item] : record.get("baseEquipmentKeys").asMap()) {
            for (const Value& entry : equipment.get(item.asString()).get("attachmentPoints").asList()) {
                if (entry.get("point").asString() != point || !entry.has("componentMapKey"))
                    continue;
                std::map<std::string, std::string> names;
                for (const auto& [key, name] : entry.get("componentMapComponents").asMap())
                    names[key] = name.asString();
                map->merge(*equipmentMap, &names);
            }
        }
        // The constructor has already registered the textures, so the puppet gets a map that lists
        // no files as required.
        map->requiredFiles().clear();
        auto puppet = std::make_shared<Puppet>(PuppetData::fromData(type, set, map), nullptr, 24);
        loop.tick();
        loop.tick();
        return puppet;
    }
    /// Shows the puppet at the scale of a fight (half, mirrored for the enemy) or the one given,
    /// standing at the point, posed at the frame of the animation.
    std::shared_ptr<Puppet> pose(const std::string& type, const std::string& animation, int frame, double x, double y,
                                 bool enemy = false, double scale = 0.5)
    {
        auto puppet = robot(type);
        puppet->setScaleX(enemy ? -scale : scale);
        puppet->setScaleY(scale);
        puppet->setX(x);
        puppet->setY(y);
        puppet->play(animation);
        // An update of no time comes first, so that frame 0, for which the loop below does not
        // run, is updated too.
        puppet->onUpdateAfterChildren(0);
        // Each step is one frame at 24 per second, about 41.67 ms; frame 25 is therefore reached
        // after about 1042 ms of animation time.
        for (int i = 0; i < frame; ++i)
            puppet->onUpdateAfterChildren(FRAME);
        framework.stage()->addChild(puppet);
        return puppet;
    }
    /// The stage box of the robot's shown parts, its shadow on the ground apart.
    platform::display::Rectangle shownBounds(const Puppet& puppet) const
    {
        // The box starts inside out so that the first counted part sets all four sides. If no part
        // counts, the width and height come out as -2e9, which fails a minimum height check.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const char* key :
             {"head", "body", "armRight", "armLeft", "fistRight", "fistLeft", "weaponRight", "weaponLeft", "charge"}) {
            // A robot type need not have every one of these parts; a missing one is passed over.
            const auto component = puppet.getComponent(key);
            if (!component)
                continue;
            auto& part = component->displayObject();
            const auto box = part.getBounds(framework.stage().get());
            // Hidden or empty parts must not count, since their boxes would stretch the result
            // beyond what is seen.
            if (!part.visible() || box.width <= 0 || box.height <= 0)
                continue;
            left = std::min(left, box.x), top = std::min(top, box.y);
            right = std::max(right, box.x + box.width), bottom = std::max(bottom, box.y + box.height);
        }
        return {left, top, right - left, bottom - top};
    }
    void image(const std::string& name, double x, double y, double scaleX, double scaleY)
    {
        auto picture = std::make_shared<platform::display::Image>(env.assets->textures.at(name));
        // The pivot is set to the middle before any scaling, so x and y give the picture's centre
        // and a negative scaleX mirrors it in place.
        picture->setPivotX(picture->width() / 2);
        picture->setPivotY(picture->height() / 2);
        picture->setScaleX(scaleX);
        picture->setScaleY(scaleY);
        picture->setX(x);
        picture->setY(y);
        framework.stage()->addChild(picture);
    }
    void ground(double y, double width)
    {
        auto strip = std::make_shared<platform::display::Quad>(width, 6, 0x1E2230);
        // The strip's top edge is the ground line. Call this before adding a robot, because later
        // children are drawn over earlier ones.
        strip->setY(y);
        framework.stage()->addChild(strip);
    }

    // Declared before the loop, which is constructed with it; members are destroyed in reverse, so
    // the clock also outlives the loop.
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop{clock, nullptr, 30, true};
    Value robots;
    Value equipment;
};

class TheRobotsFacing : public TheRobotsDrawn {
  protected:
    TheRobotsFacing() : TheRobotsDrawn({0, 0, 1280, 800}) {}
};

// The order gives the gallery's columns. Seven columns of 244 take 1708 of the stage's 1720
// pixels, so another type needs a wider stage.
const std::vector<std::string> TYPES = {"basebot", "rustbot", "sparkbot", "tidebot", "mossbot", "frostbot", "bossbot"};

} // namespace

TEST_F(TheRobotsDrawn, EveryRobotTypeInIdleAtContactShieldedHitInVictoryAndInDefeat)
{
    struct Row {
        const char* animation;
        int frame;
    };
    // The order gives the gallery's rows, and the shield picture below is tied to index 2, the
    // "shield" row.
    const Row rows[] = {{"idle", 0},     {"physical_big", 14}, {"shield", 12},
                        {"hit_fall", 7}, {"victory", 14},      {"defeat", 35}};
    // At two fifths of a fight's size, each robot in a cell of its own.
    constexpr double SCALE = 0.2, COLUMN = 244, ROW = 196;
    for (std::size_t column = 0; column < TYPES.size(); ++column) {
        // Left of the cell's middle: the attacks lunge forwards.
        const double x = 100 + COLUMN * static_cast<double>(column);
        for (std::size_t row = 0; row < std::size(rows); ++row) {
            // Ground lines run from 176 to 176 + 5 * 196 = 1156, within the stage's height of
            // 1200.
            const double y = 176 + ROW * static_cast<double>(row);
            ground(y, 1720);
            const auto puppet = pose(TYPES[column], rows[row].animation, rows[row].frame, x, y, false, SCALE);
            const auto bounds = shownBounds(*puppet);
            SCOPED_TRACE(TYPES[column] + " " + rows[row].animation);
            // Neighbouring cells meet without overlapping: the first column, at x 100, may reach
            // 241.52, which is where the second, at x 344, begins.
            EXPECT_GE(bounds.x, x - 0.42 * COLUMN);
            EXPECT_LE(bounds.x + bounds.width, x + 0.58 * COLUMN);
            // For the second row, at y 372, the limit is 184, just under the first row's ground
            // strip, which ends at 182.
            EXPECT_GE(bounds.y, y - ROW + 8);
            // Feet and tracks rest on the ground line; nothing sinks through it.
            EXPECT_LE(bounds.y + bounds.height, y + 3);
            // Added after the puppet, so the shield is drawn over the robot.
            if (row == 2)
                image("textures/shared/fx_sheet.atf:basicShield_loop_0004", x + 4, y - 60, 0.8, 0.8);
        }
    }
    expectStageMatches("robots_gallery.png");
}

TEST_F(TheRobotsFacing, ThePlayerAndAnEnemyFaceEachOtherWhenTheyHaveArrived)
{
    ground(560, 1280);
    pose("basebot", "arrive", 25, 170, 560);
    // Mirrored, and as far from the right edge (1280 - 1110 = 170) as the player is from the left.
    pose("sparkbot", "arrive", 25, 1110, 560, true);
    expectStageMatches("robots_arrived.png");
}

TEST_F(TheRobotsFacing, APhysicalShieldThrowsTheAttackBackAtTheAttacker)
{
    ground(560, 1280);
    pose("basebot", "physical_big", 18, 170, 560);
    pose("tidebot", "shield", 14, 1110, 560, true);
    image("textures/shared/fx_sheet.atf:physicalShield_hit_0006", 1100, 410, -2, 2);
    // The projectile a third of the way back, turning as it flies.
    image("textures/shared/fx_sheet.atf:physicalShield_reflect_0003", 1100 - 75 - 260, 410 + 100, -2, 2);
    expectStageMatches("robots_shield_reflect.png");
}

TEST_F(TheRobotsFacing, EveryRobotStandsTwoHundredFiftyToThreeHundredFiftyPixelsTallInAFight)
{
    for (const auto& type : TYPES) {
        const auto puppet = pose(type, "idle", 0, 640, 560);
        const auto bounds = shownBounds(*puppet);
        // The pose uses the default scale of one half, so the limits of 250 and 350 correspond to
        // 500 and 700 in the puppet's own size.
        EXPECT_GE(bounds.height, 250) << type;
        EXPECT_LE(bounds.height, 350) << type;
        EXPECT_NEAR(bounds.y + bounds.height, 560, 3) << type << " stands on its ground line";
        // Taken off again so that the stage holds one robot at a time, all of them standing at the
        // same point.
        puppet->removeFromParent();
    }
}
