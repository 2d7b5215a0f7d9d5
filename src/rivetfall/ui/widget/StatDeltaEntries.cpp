/*
 * Turns the difference between two pieces of equipment into rows of a picture and a signed number.
 * orderedDeltas puts the looked-up deltas into the order of the pieces' effect lists, and show
 * writes such a list into the owner's entries, with deltaText forming each number. Nothing is kept
 * between calls, so the same layout can be filled again for another piece.
 */
#include "rivetfall/ui/widget/StatDeltaEntries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

namespace {

/// The stats a piece's effects name, first mention first.
std::vector<std::string> statOrder(const data::BotEquipmentData& piece)
{
    std::vector<std::string> stats;
    const auto effects = piece.data().get("statEffects");
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const auto stat = effects.at(i).get("stat");
        if (stat.isString() && std::find(stats.begin(), stats.end(), stat.asString()) == stats.end())
            stats.push_back(stat.asString());
    }
    return stats;
}

} // namespace

std::vector<std::pair<std::string, double>> StatDeltaEntries::orderedDeltas(const data::BotEquipmentData& piece,
                                                                            const data::BotEquipmentData* worn)
{
    const auto deltas = piece.getStatDeltas(worn);
    std::vector<std::string> order = statOrder(piece);
    if (worn)
        for (const auto& stat : statOrder(*worn))
            if (std::find(order.begin(), order.end(), stat) == order.end())
                order.push_back(stat);
    // Walking the order list instead of the deltas fixes the sequence. A stat that is named but
    // has no delta drops out here.
    std::vector<std::pair<std::string, double>> out;
    for (const auto& stat : order)
        if (const auto it = deltas.find(stat); it != deltas.end())
            out.emplace_back(stat, it->second);
    return out;
}

std::string StatDeltaEntries::deltaText(double delta)
{
    std::string number;
    // A whole value is printed without a decimal point, so 3.0 gives "3".
    if (delta == std::trunc(delta)) {
        number = std::to_string(static_cast<long long>(delta));
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", delta);
        number = buffer;
        // Trailing zeros go, so 1.50 becomes "1.5" while 0.25 stays as it is.
        while (number.back() == '0')
            number.pop_back();
    }
    // Only the plus has to be added, as a negative number already carries its minus.
    return delta > 0 ? "+" + number : number;
}

void StatDeltaEntries::show(const tindrel::ui::SpriteBase& owner,
                            const std::vector<std::pair<std::string, double>>& deltas)
{
    int filled = 0;
    for (const auto& [stat, delta] : deltas) {
        if (filled == MAX_ENTRIES)
            break;
        const std::int32_t sign = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
        // A delta without a picture is skipped before a number is taken, so later ones move up: if
        // the second of three has none, the third goes to "statDelta2".
        const auto picture = data::player::RobotInfo::getStatImage(stat, sign);
        if (!picture)
            continue;
        const std::string entryId = "statDelta" + std::to_string(++filled);
        const auto entry = owner.getLayoutItem<tindrel::ui::SpriteBase>(entryId);
        if (!entry)
            continue;
        entry->setVisible(true);
        if (const auto icon = entry->getLayoutItem<tindrel::ui::SpriteBase>("statIcon"))
            icon->setImage(*picture);
        if (const auto text = entry->getLayoutItem<tindrel::ui::widget::TextField>("txt"))
            text->setText(deltaText(delta));
    }
    // Entries left over from an earlier, longer list must be hidden: with one filled, "statDelta2"
    // and "statDelta3" go.
    for (int i = filled + 1; i <= MAX_ENTRIES; ++i)
        if (const auto entry = owner.getLayoutItem("statDelta" + std::to_string(i)))
            entry->setVisible(false);
}

} // namespace rivetfall::ui::widget
