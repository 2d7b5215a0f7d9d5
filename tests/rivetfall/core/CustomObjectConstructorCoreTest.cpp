/*
 * Checks which class-type strings the game's object registry accepts and that a made object
 * receives its arguments and properties. Most tests construct a registry directly and find it
 * already filled, while the last one obtains it by name through the engine, as a build does. The
 * tests also tie the list of registered classes to the list of known keys, so adding a game class
 * means updating the counts here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/core/GameClassTypes.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionSwitchNode.hpp"
#include "rivetfall/data/reward/MissionXPReward.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/LoadingScreen.hpp"
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"
#include "tindrel/core/EngineClassTypes.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::core::CustomObjectConstructorAndroid;
using rivetfall::core::CustomObjectConstructorCore;
using rivetfall::core::GameClassTypes;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(CustomObjectConstructorCoreTest, AClassIsFoundUnderItsPackageWithADotOrWithTheFirstDoubleColon)
{
    const CustomObjectConstructorCore registry;
    for (const char* classType : {"com.quorvane.rivetfall.game.TileCombo", "com.quorvane.rivetfall.game::TileCombo"}) {
        // The outer list of args holds the constructor's arguments, so the doubled brackets pass
        // one argument that is itself a list, ["energy"]. The properties are applied to the made
        // object by field name.
        const auto combo = registry.createAs<rivetfall::game::board::TileCombo>(tindrel::core::ObjectDescriptor(
            Value::map({{"classType", classType},
                        {"args", Value::parse(R"([["energy"]])")},
                        {"properties", Value::map({{"attachmentPoint", "weaponLeft"}})}})));
        // Asserted rather than expected, because the next lines dereference the object.
        ASSERT_NE(combo, nullptr) << classType;
        EXPECT_EQ(combo->signature(), 8u);
        EXPECT_EQ(combo->attachmentPoint, "weaponLeft");
    }
    // List items become constructor arguments in order: "dump" is the first, and "m4" the second,
    // which the node returns as its forwarded node.
    const auto node = registry.createFromName("com.quorvane.rivetfall.data::RegionSwitchNode", Value::list({"dump", "m4"}));
    EXPECT_EQ(std::dynamic_pointer_cast<rivetfall::data::RegionSwitchNode>(node)->forwardedNode(), "m4");
    EXPECT_EQ(std::dynamic_pointer_cast<rivetfall::data::MissionNode>(
                  registry.createFromName("com.quorvane.rivetfall.data.MissionNode", Value::list({"m1"})))
                  ->missionKey(),
              "m1");
}

TEST(CustomObjectConstructorCoreTest, ARewardAndTheScreensAreBuiltUnderTheirKeysWithTheDoubleColonToo)
{
    const CustomObjectConstructorCore registry;
    // The null second argument shows that the reward can be built with only its first one filled
    // in.
    for (const char* classType :
         {"com.quorvane.rivetfall.data.reward.MissionXPReward", "com.quorvane.rivetfall.data.reward::MissionXPReward"})
        EXPECT_NE(std::dynamic_pointer_cast<rivetfall::data::reward::MissionXPReward>(
                      registry.createFromName(classType, Value::list({Value::map({{"value", 5}}), Value()}))),
                  nullptr)
            << classType;
    // The screens are made without an argument list, so a descriptor for them needs no args.
    EXPECT_NE(std::dynamic_pointer_cast<rivetfall::ui::screen::LoadingScreen>(
                  registry.createFromName("com.quorvane.rivetfall.ui.screen::LoadingScreen")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<rivetfall::ui::screen::BotSelectionScreen>(
                  registry.createFromName("com.quorvane.rivetfall.ui.screen.BotSelectionScreen")),
              nullptr);
    // The home screen's key has the extra package "menu", unlike the two screens above; the next
    // test shows that mixing up these packages finds nothing.
    EXPECT_NE(std::dynamic_pointer_cast<rivetfall::ui::screen::menu::HomeScreen>(
                  registry.createFromName("com.quorvane.rivetfall.ui.screen.menu.HomeScreen")),
              nullptr);
}

TEST(CustomObjectConstructorCoreTest, AClassNameAloneOrUnderAnotherPackageIsNoKey)
{
    const CustomObjectConstructorCore registry;
    // The whole key has to match. The tile combo is known under the "game" package, though its C++
    // namespace is game::board, so a key cannot be derived from the namespace. A miss throws an
    // error quoting the key as it was given, instead of returning null.
    for (const char* classType : {"TileCombo", "com.quorvane.rivetfall.data.TileCombo", "GameBoard", "MissionXPReward",
                                  "com.quorvane.rivetfall.ui.screen.HomeScreen", "LoadingScreen",
                                  "com.quorvane.rivetfall.ui.screen.menu.BotSelectionScreen"})
        EXPECT_THAT([&] { registry.createFromName(classType); },
                    ThrowsMessage<Error>(StrEq(std::string("Unable to create object with classType [") + classType +
                                               "]. Please make sure its been added to the object constructor.")));
}

TEST(CustomObjectConstructorCoreTest, EveryGameClassThatExistsIsRegisteredUnderOneOfTheGamesKeys)
{
    const CustomObjectConstructorAndroid registry;
    const auto& keys = registry.registeredClassTypes();
    // The engine's classes that exist so far, then each game class that exists so far.
    const std::size_t games = GameClassTypes::all().size();
    // Nothing may be registered beyond the two lists, and a key that replaced another would make
    // the sum fall short.
    EXPECT_EQ(keys.size(), tindrel::core::EngineClassTypes::all().size() + games);
    // This number has to grow with each game class added to the list, as does the count of keys
    // below.
    EXPECT_EQ(games, 109u);
    // Relies on the engine's classes being registered first: the game's keys are then the last
    // ones, starting at the total size less the number of game classes.
    for (std::size_t i = keys.size() - games; i < keys.size(); ++i)
        EXPECT_TRUE(std::find(GameClassTypes::KEYS.begin(), GameClassTypes::KEYS.end(), keys[i]) !=
                    GameClassTypes::KEYS.end())
            << keys[i];
    // Only keys with the game's own prefix are counted; their number equals that of the registered
    // game classes, so no such key is left without a class.
    EXPECT_EQ(std::count_if(GameClassTypes::KEYS.begin(), GameClassTypes::KEYS.end(),
                            [](std::string_view k) { return k.starts_with("com.quorvane.rivetfall."); }),
              109);
}

TEST(CustomObjectConstructorCoreTest, TheBuildsRegistryIsMadeByTheNameTheSettingsGive)
{
    // Has to run before createNamed, which is given nothing but a name and needs the class to be
    // known under it.
    CustomObjectConstructorAndroid::addObjectConstructorClasses();
    const auto registry = tindrel::core::ObjectConstructor::createNamed("CustomObjectConstructorAndroid");
    EXPECT_NE(std::dynamic_pointer_cast<CustomObjectConstructorAndroid>(registry), nullptr);
    // The registry made by name is already filled and needs no further call before it is used.
    EXPECT_TRUE(registry->isRegistered("com.quorvane.rivetfall.data.WorldPortalNode"));
}
