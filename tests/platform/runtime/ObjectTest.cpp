/*
 * Checks that shortName cuts at the last :: outside template arguments and parameter lists, so the
 * inner std:: of Box<std::vector<int>> does not count.
 */
#include "platform/runtime/Object.hpp"

#include <gtest/gtest.h>

TEST(ObjectTest, ShortNamesSkipTemplateArgumentsAndParameterLists)
{
    using platform::runtime::shortName;
    EXPECT_EQ(shortName("tindrel::core::ScreenManager"), "ScreenManager");
    EXPECT_EQ(shortName("TopLevel"), "TopLevel");
    EXPECT_EQ(shortName("ns::Box<std::vector<int>>"), "Box<std::vector<int>>");
    EXPECT_EQ(shortName("(anonymous namespace)::run(app::CommandLine const&, std::vector<std::string> const&)::Taker"),
              "Taker");
}
