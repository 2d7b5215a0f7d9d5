/*
 * Checks a text input widget that wraps a platform control and lays a background behind it. A
 * layout is read by setupFromLayout, which turns the prompt and locId keys into text through the
 * static localization dictionary, so the dictionary must be installed before a widget is built.
 * From then on, focus events dispatched on the inner control decide when the prompt shows and when
 * it gives way to the user's text.
 */
#include "tindrel/ui/widget/TextInput.hpp"

#include <gtest/gtest.h>

#include "platform/display/Event.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::TextInput;
using tindrel::utils::Localization;

namespace {

class TextInputTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase",
            Value::parse(R"({"dictionary": {"SEARCH": "Search friends", "NAME": "Rivet"}})")));
    }
    void TearDown() override { Localization::dispose(); }

    static std::shared_ptr<TextInput> fromLayout(const std::string& json)
    {
        auto input = std::make_shared<TextInput>();
        input->setupFromLayout(Value::parse(json));
        return input;
    }
    // Plays the user's part: the event goes to the inner control, and the widget reacts through
    // its listeners there.
    static void focus(TextInput& input, const std::string& type)
    {
        input.textInput()->dispatchEventWith(type);
    }

    SpriteEnvironment env;
};

} // namespace

TEST_F(TextInputTest, ThePromptStandsInAnEmptyFieldAndGoesWhileItHasTheFocus)
{
    const auto input = fromLayout(R"({"id": "search", "prompt": "SEARCH"})");
    EXPECT_EQ(input->getText(), "Search friends");
    focus(*input, platform::ui::TextInput::FOCUS_IN);
    EXPECT_EQ(input->getText(), "");
    focus(*input, platform::ui::TextInput::FOCUS_OUT);
    EXPECT_EQ(input->getText(), "Search friends");

    // Gaining the focus removes the prompt, then a text is set as if typed. Leaving brings the
    // prompt back only to an empty field, so "Bolt" stays, and returning does not clear it either.
    focus(*input, platform::ui::TextInput::FOCUS_IN);
    input->setTextString("Bolt");
    focus(*input, platform::ui::TextInput::FOCUS_OUT);
    EXPECT_EQ(input->getText(), "Bolt");
    focus(*input, platform::ui::TextInput::FOCUS_IN);
    EXPECT_EQ(input->getText(), "Bolt");
}

TEST_F(TextInputTest, AnInitialTextComesFromLocIdAndThePromptStillGovernsFocus)
{
    // With both keys present the initial text wins, and the prompt waits until the field is left
    // empty.
    const auto both = fromLayout(R"({"id": "both", "prompt": "SEARCH", "locId": "NAME"})");
    EXPECT_EQ(both->getText(), "Rivet");
    focus(*both, platform::ui::TextInput::FOCUS_IN);
    EXPECT_EQ(both->getText(), "Rivet");
    both->setTextString("");
    focus(*both, platform::ui::TextInput::FOCUS_OUT);
    EXPECT_EQ(both->getText(), "Search friends");

    // Without a prompt neither event changes the text.
    const auto none = fromLayout(R"({"id": "none"})");
    EXPECT_EQ(none->getText(), "");
    focus(*none, platform::ui::TextInput::FOCUS_OUT);
    EXPECT_EQ(none->getText(), "");
    none->setTextString("typed");
    focus(*none, platform::ui::TextInput::FOCUS_IN);
    EXPECT_EQ(none->getText(), "typed");
}

TEST_F(TextInputTest, LayoutKeysAndTheirDefaultsReachTheControlAndItsEditor)
{
    const auto plain = fromLayout(R"({"id": "plain"})");
    const auto& control = *plain->textInput();
    EXPECT_EQ(control.boxWidth(), 100);
    EXPECT_EQ(control.boxHeight(), 100);
    EXPECT_EQ(control.maxChars(), 0);
    // The font settings are read from the editor inside the control, since that is where the
    // layout's values must arrive.
    const auto& editor = plain->textInput()->textEditor();
    EXPECT_EQ(editor.format.font, "Arial");
    EXPECT_EQ(editor.format.size, 14);
    EXPECT_EQ(editor.format.color, 0u);
    EXPECT_TRUE(editor.embedFonts);
    EXPECT_TRUE(editor.wordWrap);
    EXPECT_EQ(editor.maxChars, 0);
    ASSERT_NE(plain->background(), nullptr);
    EXPECT_EQ(plain->background()->color(), 0xFFFFFFu);
    // The control lies above the background.
    EXPECT_LT(plain->getChildIndex(plain->background().get()), plain->getChildIndex(plain->textInput().get()));
    EXPECT_FALSE(plain->allowChildren());

    const auto keyed = fromLayout(R"({"id": "keyed", "width": 160.9, "height": 24, "fontFamily": "DejaVu Sans",
        "fontSize": 18.5, "fontColor": "#112233", "backgroundColor": "#000000", "maxChars": 12,
        "embedFonts": false, "wordWrap": false})");
    // The control's box is cut to 160, while the background keeps the full 160.9.
    EXPECT_EQ(keyed->textInput()->boxWidth(), 160);
    EXPECT_EQ(keyed->background()->width(), 160.9);
    EXPECT_EQ(keyed->textInput()->maxChars(), 12);
    const auto& keyedEditor = keyed->textInput()->textEditor();
    EXPECT_EQ(keyedEditor.format.font, "DejaVu Sans");
    // Cut as well: 18.5 gives 18.
    EXPECT_EQ(keyedEditor.format.size, 18);
    EXPECT_EQ(keyedEditor.format.color, 0x112233u);
    EXPECT_FALSE(keyedEditor.embedFonts);
    EXPECT_FALSE(keyedEditor.wordWrap);
    EXPECT_EQ(keyedEditor.maxChars, 12);
    EXPECT_EQ(keyed->background()->color(), 0u);
}

TEST_F(TextInputTest, TheEditorsFontSizeIsTheLayoutSizeDividedByTheScaleFactor)
{
    platform::runtime::NativeStage stage(1600, 960);
    tindrel::TindrelProperties properties(false, &stage);
    properties.addContentScale(2, 100000, "hd");
    properties.updateDisplayProperties();
    // A failure here returns before the engine has been given the pointer, so nothing needs
    // undoing.
    ASSERT_EQ(properties.scaleFactor(), 2);
    tindrel::Engine::setProperties(&properties);
    const auto input = fromLayout(R"({"id": "scaled", "fontSize": 28})");
    // 28 in the layout divided by the factor of 2.
    EXPECT_EQ(input->textInput()->textEditor().format.size, 14);
    // The engine holds a pointer to a local object, so it must be reset before the test ends, or
    // later tests would reach a destroyed one.
    tindrel::Engine::setProperties(nullptr);
}

TEST_F(TextInputTest, ASecondSetupReplacesTheControlAndKeepsTheBackground)
{
    const auto input = fromLayout(R"({"id": "again", "prompt": "SEARCH"})");
    // This pointer keeps the old control alive after the widget has dropped it, so it can still be
    // tried out below.
    const auto first = input->textInput();
    input->setup(50, 20, "new", "Arial", 12, 0xFF0000);
    EXPECT_NE(input->textInput(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(input->getText(), "new");
    EXPECT_NE(input->background(), nullptr);
    // The old control no longer speaks to the widget.
    first->setText("");
    first->dispatchEventWith(platform::ui::TextInput::FOCUS_OUT);
    EXPECT_EQ(first->text(), "");
    input->dispose();
    EXPECT_EQ(input->textInput(), nullptr);
}
