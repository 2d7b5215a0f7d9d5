/*
 * Turns the text of an input script into a list of actions sorted by tick, or throws at the first
 * line it cannot accept. Reading a file only loads the text under a size limit and passes it on to
 * the parser, which splits a line into words, checks the tick, and then branches: window actions
 * take plain numbers, pointer actions take targets. Widget paths are checked for their spelling
 * alone; whether such a widget exists is left to whoever plays the script.
 */
#include "app/InputScript.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/SizeLimit.hpp"

namespace app {

namespace {

// A script is a page or two of lines that a person writes; a megabyte is far past any.
constexpr platform::runtime::SizeLimit INPUT_SCRIPT{"an input script", platform::runtime::SizeLimit::MIB};

// The number must fill the whole text, so "12px" gives nothing. from_chars also reads "inf" and
// "nan", which the finite check turns away because a stage point needs real coordinates.
std::optional<double> number(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes decimal digits that fill the whole text. A negative value, a fraction such as "1.5" or a
// number too large for 64 bits gives nothing, so callers need no check of their own for these.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

bool isWidgetId(std::string_view id)
{
    // The character tests take unsigned char because isalpha and isalnum are undefined for
    // negative values, which a plain char can hold for bytes outside ASCII.
    return !id.empty() && (std::isalpha(static_cast<unsigned char>(id.front())) || id.front() == '_') &&
           std::ranges::all_of(id, [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

} // namespace

const char* const InputScript::FORMAT =
    "An input script has one action a line, at a game-loop tick:\n"
    "  TICK tap TARGET\n"
    "  TICK move TARGET\n"
    "  TICK drag TARGET TARGET [TARGET ...] [every N]\n"
    "  TICK resize WIDTH HEIGHT   (the window is resized to WIDTH x HEIGHT pixels)\n"
    "  TICK away MILLIS           (the window loses the focus and gets it back MILLIS ms later)\n"
    "  TICK context-lost          (the window's GL context is lost and made anew)\n"
    "TARGET is a stage point X,Y or a widget path such as botSelectionScreen.selectBtn (a screen,\n"
    "then widget ids inside it). A drag moves N ticks (default 2) from one target to the next.\n"
    "Blank lines and lines starting with # are skipped.";

std::string InputScript::Target::describe() const
{
    // A path wins over x and y, which stay 0 for a widget target.
    if (path)
        return *path;
    std::ostringstream text;
    text << x << ',' << y;
    return text.str();
}

InputScript InputScript::read(const std::string& file)
{
    std::string text;
    try {
        text = platform::runtime::LocalFile::read(file, INPUT_SCRIPT);
    } catch (const platform::runtime::LocalFile::Unreadable& e) {
        throw platform::runtime::Error("Cannot read " + file + ": " + e.reason());
    }
    return parse(text, file);
}

InputScript InputScript::parse(const std::string& text, const std::string& source)
{
    InputScript script;
    script._source = source;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // The # counts only at the start of the first word; further along a line it is an ordinary
        // word and is checked as one.
        if (w.empty() || w[0].starts_with('#'))
            continue;
        // Does not return: the code after a failed check relies on the throw, for instance when it
        // dereferences the tick.
        const auto fail = [&](const std::string& why) {
            throw platform::runtime::Error(source + " line " + std::to_string(lineNumber) + ": " + why);
        };

        Action action;
        action.line = lineNumber;
        const auto tick = wholeNumber(w[0]);
        if (!tick)
            fail("an action starts with its tick, a whole number, not \"" + w[0] + "\"");
        action.tick = *tick;
        if (w.size() < 2)
            fail("the tick is not followed by an action");
        const auto windowAction = [&](Kind kind, std::size_t numbers) {
            action.kind = kind;
            // The tick and the action word are counted too, so resize needs 4 words, away 3 and
            // context-lost 2. This check also makes the indexing of the values below valid.
            if (w.size() != 2 + numbers)
                fail(w[1] + " takes " +
                     (numbers == 0 ? std::string("nothing")
                                   : std::to_string(numbers) + " number" + (numbers > 1 ? "s" : "")) +
                     " after it");
            std::vector<std::int64_t> values;
            for (std::size_t i = 2; i < w.size(); ++i) {
                const auto n = wholeNumber(w[i]);
                if (!n || (kind == Kind::Resize && (*n < 1 || *n > 16384)))
                    fail(kind == Kind::Resize
                             ? "a window side is a whole number of pixels from 1 to 16384, not \"" + w[i] + "\""
                             : "away needs a whole number of milliseconds, not \"" + w[i] + "\"");
                values.push_back(*n);
            }
            if (kind == Kind::Resize) {
                action.width = values[0];
                action.height = values[1];
            } else if (kind == Kind::Away) {
                action.millis = values[0];
            }
            script._actions.push_back(std::move(action));
        };
        if (w[1] == "resize") {
            windowAction(Kind::Resize, 2);
            continue;
        }
        if (w[1] == "away") {
            windowAction(Kind::Away, 1);
            continue;
        }
        if (w[1] == "context-lost") {
            windowAction(Kind::ContextLost, 0);
            continue;
        }
        if (w[1] == "tap")
            action.kind = Kind::Tap;
        else if (w[1] == "move")
            action.kind = Kind::Move;
        else if (w[1] == "drag")
            action.kind = Kind::Drag;
        else
            fail("\"" + w[1] + "\" is not an action; the actions are tap, move, drag, resize, away and context-lost");

        std::size_t end = w.size();
        // Cuts the "every N" ending off before the targets are read. "10 drag a b every 5" has 6
        // words, so end drops to 4 and words 2 and 3 remain as targets. "10 drag every 5" leaves
        // none and fails the count check further down.
        if (action.kind == Kind::Drag && end >= 4 && w[end - 2] == "every") {
            const auto n = wholeNumber(w[end - 1]);
            if (!n || *n < 1 || *n > 1000)
                fail("every needs a whole number of ticks from 1 to 1000, not \"" + w[end - 1] + "\"");
            action.ticksBetweenTargets = static_cast<int>(*n);
            end -= 2;
        }
        for (std::size_t i = 2; i < end; ++i) {
            Target target;
            // A comma decides the kind of target, as no widget id can contain one; "10,x" is
            // therefore reported as a bad point and not tried as a path.
            if (const auto comma = w[i].find(','); comma != std::string::npos) {
                const auto x = number(std::string_view(w[i]).substr(0, comma));
                const auto y = number(std::string_view(w[i]).substr(comma + 1));
                if (!x || !y)
                    fail("\"" + w[i] + "\" is not a stage point X,Y");
                target.x = *x;
                target.y = *y;
            } else {
                std::string_view rest = w[i];
                // Walks the ids between the dots. For "a.b" it checks "a", then "b", then stops on
                // the empty rest. A dot at the very end needs its own test, since the rest after
                // it is empty and would end the loop as if the path were complete; "a..b" fails on
                // its empty middle id.
                for (std::size_t dot; !rest.empty(); rest = dot == std::string_view::npos ? "" : rest.substr(dot + 1)) {
                    dot = rest.find('.');
                    if (!isWidgetId(rest.substr(0, dot)) || (dot != std::string_view::npos && dot + 1 == rest.size()))
                        fail("\"" + w[i] + "\" is neither a stage point X,Y nor a path of widget ids joined by dots");
                }
                target.path = w[i];
            }
            action.targets.push_back(std::move(target));
        }
        const std::size_t count = action.targets.size();
        if (action.kind != Kind::Drag && count != 1)
            fail(w[1] + " takes one target, not " + std::to_string(count));
        if (action.kind == Kind::Drag && count < 2)
            fail("drag takes two targets or more, not " + std::to_string(count));
        script._actions.push_back(std::move(action));
    }
    // Lines may stand in any order of ticks. The stable sort keeps actions of one tick in the
    // order in which the script lists them.
    std::ranges::stable_sort(script._actions, {}, &Action::tick);
    return script;
}

} // namespace app
