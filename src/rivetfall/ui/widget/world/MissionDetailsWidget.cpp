/*
 * Shows a mission as three texts, splitting a trailing fight number off its translated name. setup
 * does the splitting and falls back to clear when there is no mission. Both use the text fields
 * unchecked, so init must have found them first.
 */
#include "rivetfall/ui/widget/world/MissionDetailsWidget.hpp"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::widget::world {

using tindrel::ui::widget::TextField;
using tindrel::utils::Localization;

namespace {

// The word as a whole number the way a lenient number reading takes it: a word that is no
// number is 0 and a fraction is cut.
long wholeNumberOf(const std::string& word)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be read as a number: "7b" stops before the b and gives 0, while "2.7" is
    // read to its end and gives 2.
    if (word.empty() || end != word.c_str() + word.size())
        return 0;
    return static_cast<long>(value);
}

} // namespace

void MissionDetailsWidget::init()
{
    SpriteBase::init();
    _fightName = requiredChild<TextField>(*this, "fightName", "MissionDetailsWidget");
    _fightNumber = requiredChild<TextField>(*this, "fightNumber", "MissionDetailsWidget");
    _missionDesc = requiredChild<TextField>(*this, "missionDesc", "MissionDetailsWidget");
}

void MissionDetailsWidget::clear()
{
    _fightName->setText("");
    _fightNumber->setText("");
    _missionDesc->setText("");
}

void MissionDetailsWidget::setup(const data::player::MissionInfo* mission)
{
    if (!mission) {
        clear();
        return;
    }
    const auto& data = *mission->missionData();
    std::vector<std::string> words;
    std::istringstream split(Localization::translate(data.nameLocId().value_or("")));
    // Splitting at any run of blanks means the name is later rebuilt with single spaces.
    for (std::string word; split >> word;)
        words.push_back(word);
    std::string number;
    // "Iron Gate 12" gives the number "12" and leaves "Iron Gate" for the name. "Sector 0" keeps
    // its last word, as only numbers above 0 are split off, and a name that is just "5" leaves the
    // name text empty.
    if (!words.empty()) {
        if (const long n = wholeNumberOf(words.back()); n > 0) {
            number = std::to_string(n);
            words.pop_back();
        }
    }
    std::string name;
    for (const auto& word : words)
        name += (name.empty() ? "" : " ") + word;
    // toupper does not accept negative values other than EOF, which bytes above 127 could become
    // without the cast to unsigned char.
    for (auto& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    _fightName->setText(name);
    _fightNumber->setText(number);
    _missionDesc->setText(Localization::translate(data.descriptionLocId().value_or("")));
}

} // namespace rivetfall::ui::widget::world
