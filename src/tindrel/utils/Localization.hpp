#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/LocalizationData.hpp"

namespace tindrel::utils {

/// The string table every visible text is looked up in: translated texts with line breaks and
/// named placeholders, and the banned-word filter for text the player types. Static members
/// only; the installed table is shared with the static-data store.
class Localization {
public:
    static inline const std::string NOT_SET_ERROR = "Localization data has not been set.";

    /// Installs the table, replacing any earlier one.
    static void setDictionary(std::shared_ptr<data::LocalizationData> data);
    /// Removes the table.
    static void dispose();

    /// The text for the id with "\r\n" and a backslash followed by n turned into line feeds.
    /// The id itself (with a warning) when there is no table or no non-empty text for it.
    static std::string translate(const std::string& id);
    /// translate, then every "{name}" of each member of inserts (in member order) replaced by
    /// the member's value as text.
    static std::string parse(const std::string& id, const platform::runtime::Value& inserts);
    /// The text with every banned word, matched by substring and without regard to case,
    /// masked by the replacement repeated once per character (removed when there is none).
    /// Throws Error when no table is installed.
    static std::string filter(const std::string& text, const std::optional<std::string>& replacement = "*");
    /// Whether the text holds a banned word. Throws Error when no table is installed.
    static bool filterCheck(const std::string& text);
    /// The number's decimal text, padded on the left with the start of the pattern up to the
    /// pattern's length ("000" and 7 give "007").
    static std::string handlingLeadingZeros(const std::string& pattern, std::int64_t number);

private:
    static std::optional<std::string> lookUp(const std::string& id);

    static inline std::shared_ptr<data::LocalizationData> _localizationData;
};

} // namespace tindrel::utils
