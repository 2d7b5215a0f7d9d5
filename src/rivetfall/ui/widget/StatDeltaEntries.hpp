#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tindrel::ui {
class SpriteBase;
}
namespace rivetfall::data {
class BotEquipmentData;
}

namespace rivetfall::ui::widget {

/// The three stat-change entries of a shop tile and of the purchase dialog ("statDelta1" to
/// "statDelta3", each holding the picture "statIcon" and the text "txt"): how a piece changes the
/// robot against the piece worn at that point.
class StatDeltaEntries {
  public:
    static constexpr int MAX_ENTRIES = 3;

    /// Each stat to the difference the piece makes against the worn one (or none), in the order
    /// the piece's stat effects name them, then the worn piece's stats the piece lacks, negated.
    static std::vector<std::pair<std::string, double>> orderedDeltas(const data::BotEquipmentData& piece,
                                                                     const data::BotEquipmentData* worn);
    /// "+3" for a gain, "-2" for a loss, "0" for none; fractions keep up to two decimals.
    static std::string deltaText(double delta);
    /// Fills the entries in order with the deltas that have a picture (a delta of 0, or a stat
    /// without up and down pictures, takes none), at most three; the others are hidden. Entries
    /// the owner's layout lacks are passed over.
    static void show(const tindrel::ui::SpriteBase& owner, const std::vector<std::pair<std::string, double>>& deltas);
};

} // namespace rivetfall::ui::widget
