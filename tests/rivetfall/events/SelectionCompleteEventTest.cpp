/*
 * Checks what a SelectionCompleteEvent holds after construction, first with null lists and the
 * trailing arguments left out, then with all arguments given. The second test empties the sender's
 * lists and drops a tile to show which parts the event copies and which it shares.
 */
#include <gtest/gtest.h>

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"

using platform::runtime::Value;
using rivetfall::events::ChainReactionEntry;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::board::GameTile;

TEST(SelectionCompleteEventTest, WithoutListsBothListsAreEmptyAndTheDefaultsHold)
{
    // Null list pointers are accepted and read as empty lists. The arguments after isValidAttack
    // are omitted, so the checks from specialAttackName on pin their defaults, with -1 as the
    // bonus round number.
    const SelectionCompleteEvent event(1, nullptr, nullptr, 12, 2, nullptr, true);
    EXPECT_EQ(event.type(), "SELECTION_COMPLETE");
    EXPECT_EQ(event.playerId, 1);
    EXPECT_EQ(event.strength, 12.0);
    EXPECT_EQ(event.tileType, 2);
    EXPECT_TRUE(event.isValidAttack);
    EXPECT_TRUE(event.selection.empty());
    EXPECT_TRUE(event.chainReactionSelection.empty());
    EXPECT_EQ(event.combo, nullptr);
    EXPECT_EQ(event.specialAttackName, std::nullopt);
    EXPECT_TRUE(event.specialAttackData.isNull());
    EXPECT_FALSE(event.isBonusSelection);
    EXPECT_EQ(event.bonusRoundNumber, -1);
}

TEST(SelectionCompleteEventTest, ListsAreCopiedAndTilesAndComboShared)
{
    auto tile = std::make_shared<GameTile>(nullptr, 0, 2, 3, 0);
    auto arrow = std::make_shared<GameTile>(nullptr, 1, 4, 3, 0);
    std::vector<std::shared_ptr<GameTile>> chain{tile, arrow};
    std::vector<ChainReactionEntry> reactions{{arrow, nullptr, 0.25, true}};
    auto combo = std::make_shared<rivetfall::game::board::TileCombo>(Value::parse(R"(["physical", "elemental"])"));
    // A weak pointer observes the tile without keeping it alive, so it tells when the last owner
    // lets go.
    std::weak_ptr<GameTile> watch = tile;

    auto event = std::make_unique<SelectionCompleteEvent>(0, &chain, &reactions, 9, -1, combo, false, "freeze",
                                                         Value::map({{"strengthMin", 2}}), true, 3);
    // Had the event kept the list pointers instead of copies, both sizes below would now be 0.
    chain.clear();
    reactions.clear();
    tile.reset();
    ASSERT_EQ(event->selection.size(), 2u);
    ASSERT_EQ(event->chainReactionSelection.size(), 1u);
    EXPECT_EQ(event->chainReactionSelection[0].tileA, arrow);
    EXPECT_EQ(event->chainReactionSelection[0].delay, 0.25);
    EXPECT_EQ(event->combo, combo);
    EXPECT_EQ(event->specialAttackName, "freeze");
    EXPECT_EQ(event->specialAttackData.get("strengthMin").toInt(), 2);
    EXPECT_TRUE(event->isBonusSelection);
    EXPECT_EQ(event->bonusRoundNumber, 3);

    // The tile left the sender but lives while the event holds it; changes show through.
    EXPECT_FALSE(watch.expired());
    // The change is made through the sender's pointer and read through the event's, which proves
    // both refer to one tile.
    arrow->setRow(5);
    EXPECT_EQ(event->selection[1]->row(), 5);
    // The event was the last owner: the sender's list and its own pointer were emptied above.
    event.reset();
    EXPECT_TRUE(watch.expired());
}
