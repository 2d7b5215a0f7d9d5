#include "tindrel/ui/widget/CharacterMapping.hpp"

#include <gtest/gtest.h>

using platform::runtime::Value;
using tindrel::ui::widget::CharacterMapping;

TEST(CharacterMappingTest, EachKeyReplacesItsFirstOccurrenceAsTheWalkPassesIt)
{
    const struct {
        const char* name;
        Value mapping;
        bool capsOnly;
        const char* text;
        const char* expected;
    } cases[] = {
        {"capitals first, then every E", Value::map({{"E", "3"}}), true, "eve", "3V3"},
        {"a key behind one replaced by nothing is passed over", Value::map({{"a", ""}}), false, "aab", "ab"},
        {"without caps-only lower case stays", Value::map({{"E", "3"}}), false, "eve", "eve"},
        {"a longer replacement is walked over", Value::map({{"x", "yz"}}), false, "xx", "yzyz"},
        {"characters beyond ASCII are keys too", Value::map({{"\xC3\xA9", "e"}}), false, "caf\xC3\xA9", "cafe"},
        {"no table", Value(), true, "ab", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterMapping(c.mapping, c.capsOnly).applyMapping(c.text), c.expected);
    }
}
