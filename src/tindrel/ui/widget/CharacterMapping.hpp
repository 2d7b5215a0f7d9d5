#pragma once
#include <map>
#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::ui::widget {

/// A per-font substitution that text fields apply to a text before laying it out: each key
/// character is replaced by its text, optionally after the whole text was upper-cased (fonts
/// baked with capitals only). The table is copied from the data at construction and never
/// changes afterwards.
class CharacterMapping : public platform::runtime::Object {
  public:
    /// `mapping`: an object from one character to its replacement (members that are not one
    /// character, or whose value is not text, are left out); anything else is an empty table.
    CharacterMapping(const platform::runtime::Value& mapping, bool capsOnly);

    /// Upper-cases the text when caps-only, then walks it once from the start: where the
    /// character at the walk's position is a key, the first occurrence of that character in the
    /// text is replaced. The walk steps one character whatever happened, so a key right behind
    /// one replaced by "" is passed over.
    std::string applyMapping(const std::string& text) const;

    bool capsOnly() const { return _capsOnly; }

  private:
    std::map<char32_t, std::u32string> _mapping;
    bool _capsOnly;
};

} // namespace tindrel::ui::widget
