/*
 * Looks texts up by id in one shared table and falls back to the id itself, so a missing text
 * shows up as its key and does not stop the caller. translate and parse both go through lookUp,
 * which logs the warning and turns the line breaks. filter and filterCheck go through requireTable
 * instead and throw while no table is installed, so setDictionary has to run before them. dispose
 * brings back the state without a table.
 */
#include "tindrel/utils/Localization.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::utils {

using platform::runtime::Value;

namespace {

Debugger::Caller caller()
{
    return Debugger::classCaller<Localization>();
}

/// ASCII lower case; other bytes (UTF-8 sequences included) stay, so positions match the original.
std::string lowerCase(std::string text)
{
    // Changes bytes in place and keeps the length, which filter relies on when it uses offsets
    // found in the lower-case copy to edit the original.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: the two bytes C3 A9
    // count as one.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

/// The byte offset after the first `characters` UTF-8 characters of the text.
std::size_t byteOffsetOf(const std::string& text, std::size_t characters)
{
    std::size_t i = 0;
    while (i < text.size() && characters > 0) {
        ++i;
        // Takes the continuation bytes along with their first byte, so a cut at the result does
        // not split a character.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        --characters;
    }
    return i;
}

std::string replaceLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both pairs are two bytes long, so the extra step below skips the second one. A lone
        // carriage return, or a backslash before another letter, is copied as it is.
        if (i + 1 < text.size() && ((text[i] == '\r' && text[i + 1] == '\n') || (text[i] == '\\' && text[i + 1] == 'n'))) {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty search text is found at every position, so the loop below would not end.
    if (what.empty())
        return;
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // Goes on behind the inserted text, so a value that contains its own placeholder is not
        // expanded again.
        at += with.size();
    }
}

const data::LocalizationData& requireTable(const std::shared_ptr<data::LocalizationData>& table)
{
    if (!table)
        throw platform::runtime::Error(Localization::NOT_SET_ERROR);
    return *table;
}

} // namespace

void Localization::setDictionary(std::shared_ptr<data::LocalizationData> data)
{
    _localizationData = std::move(data);
}

void Localization::dispose()
{
    _localizationData.reset();
}

std::optional<std::string> Localization::lookUp(const std::string& id)
{
    if (!_localizationData) {
        Debugger::logWarning(caller(), "Localization data has not been set. key: " + id + " not available.");
        return std::nullopt;
    }
    const Value text = _localizationData->dictionary().get(id);
    // Missing, null, "", 0 and false all count as no text.
    if (!text.toBool()) {
        Debugger::logWarning(caller(), "Localization value does not exist for key: " + id);
        return std::nullopt;
    }
    return replaceLineBreaks(text.toString());
}

std::string Localization::translate(const std::string& id)
{
    if (id.empty())
        return id;
    return lookUp(id).value_or(id);
}

std::string Localization::parse(const std::string& id, const Value& inserts)
{
    if (id.empty())
        return id;
    auto text = lookUp(id);
    if (!text)
        return id;
    // Inserts that are no map, such as null, leave the placeholders in the text. The line breaks
    // are already turned by now, so inserted values keep theirs.
    if (inserts.isMap()) {
        for (const auto& [name, value] : inserts.asMap())
            replaceAll(*text, "{" + name + "}", value.toString());
    }
    return *text;
}

std::string Localization::filter(const std::string& text, const std::optional<std::string>& replacement)
{
    const auto& table = requireTable(_localizationData);
    std::string out = text;
    for (const auto& word : table.bannedWords()) {
        if (word.empty())
            continue;
        const std::string needle = lowerCase(word);
        std::string mask;
        // Repeats by character, not by byte: a three-byte word of two characters gives "**".
        if (replacement) {
            for (std::size_t i = 0, n = characterCount(word); i < n; ++i)
                mask += *replacement;
        }
        // Made anew for each word, so a later word is searched for in the text the earlier ones
        // have already masked.
        std::string lower = lowerCase(out);
        std::size_t at = 0;
        while ((at = lower.find(needle, at)) != std::string::npos) {
            out.replace(at, needle.size(), mask);
            // Both strings get the same edit to keep their offsets equal: "A Bad day" with the
            // word "bad" matches at 2, becomes "A *** day" and the search goes on at 5.
            lower.replace(at, needle.size(), mask);
            at += mask.size();
        }
    }
    return out;
}

bool Localization::filterCheck(const std::string& text)
{
    const auto& table = requireTable(_localizationData);
    const std::string lower = lowerCase(text);
    for (const auto& word : table.bannedWords())
        if (!word.empty() && lower.find(lowerCase(word)) != std::string::npos)
            return true;
    return false;
}

std::string Localization::handlingLeadingZeros(const std::string& pattern, std::int64_t number)
{
    const std::string digits = std::to_string(number);
    const std::size_t patternLength = characterCount(pattern);
    if (digits.size() >= patternLength)
        return digits;
    // The pattern gives only the characters the digits leave open: "000" and 42 take one, giving
    // "042", while 1234 has already been returned unpadded.
    return pattern.substr(0, byteOffsetOf(pattern, patternLength - digits.size())) + digits;
}

} // namespace tindrel::utils
