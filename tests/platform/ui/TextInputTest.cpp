/*
 * Drives the text control with hand-made SDL events and simulated touches, then checks its text,
 * caret, selection, focus and reported events. Typed text, compositions and keys go through the
 * static dispatchSdlEvent, which hands them to the control that has the focus and returns whether
 * the event was used. The focus is one state shared by all controls, so a test must give it before
 * it types and a field must let go of it before the next takes over. Text and indices change at
 * once, but the caret and selection objects are read after validate() or a frame has laid the
 * control out.
 */
#include "platform/ui/TextInput.hpp"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Framework.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TouchProcessor.hpp"

using namespace platform::display;
using platform::ui::TextInput;
using testing::ElementsAre;

namespace {

// SDL's event holds a small fixed buffer. The copy leaves out its last byte, which the zeroed
// event keeps as the terminator, so a long string is cut by bytes; tests send short pieces.
SDL_Event textEvent(const std::string& text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text.c_str(), sizeof(e.text.text) - 1);
    return e;
}

// The start is the caret's place inside the composition, and a length of 0 marks no part of it as
// selected.
SDL_Event editingEvent(const std::string& text, int start)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text.c_str(), sizeof(e.edit.text) - 1);
    e.edit.start = start;
    e.edit.length = 0;
    return e;
}

// The modifiers travel in the event itself, so no real keyboard state is involved. Only the press
// is sent, not the release.
SDL_Event keyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

/// A 400 x 300 stage with the null renderer, SDL's dummy video for text input and the
/// clipboard, a control of 200 x 24 at (10, 10) and a quad elsewhere on the stage.
class TextInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SDL's text input and clipboard belong to the video subsystem, so it has to run before
        // the framework and the control. A fatal failure here keeps the test body from running.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        framework = std::make_unique<Framework>(nullptr, 400, 300);
        framework->start();
        framework->nextFrame(0);
        input = std::make_shared<TextInput>();
        input->setX(10);
        input->setY(10);
        input->setWidth(200);
        input->setHeight(24);
        framework->stage()->addChild(input);
        auto other = std::make_shared<Quad>(50, 50);
        other->setX(300);
        other->setY(200);
        framework->stage()->addChild(other);
        // A change is stored with the text as it stands at that moment, so the list shows every
        // intermediate text and not just the last one. Changes made by setText() are stored too.
        for (const std::string& type : {TextInput::FOCUS_IN, TextInput::FOCUS_OUT, TextInput::CHANGE})
            input->addEventListener(type, EventListener::keyed(this, type, [this, type](Event&) {
                                        events.push_back(type == TextInput::CHANGE ? "change:" + input->text() : type);
                                    }));
    }

    // Releases in the reverse order of SetUp(): the framework goes before the SDL subsystem, whose
    // quit balances the one init.
    void TearDown() override
    {
        input.reset();
        framework.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The two phases go into separate frames, so the control sees a touch that begins and then
    // ends. The second frame also lays out what the tap changed, so the caret can be checked right
    // after it.
    void tap(double x, double y)
    {
        // Each frame processes the touches, then draws (which lays the control out).
        framework->touchProcessor().enqueue(0, TouchPhase::BEGAN, x, y);
        framework->nextFrame(0.01);
        framework->touchProcessor().enqueue(0, TouchPhase::ENDED, x, y);
        framework->nextFrame(0.01);
    }

    // Both helpers also expect the event to be used. Events that should be turned down are sent
    // with dispatchSdlEvent directly.
    void type(const std::string& text) { EXPECT_TRUE(TextInput::dispatchSdlEvent(textEvent(text))); }
    void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) { EXPECT_TRUE(TextInput::dispatchSdlEvent(keyEvent(key, mod))); }

    std::unique_ptr<Framework> framework;
    std::shared_ptr<TextInput> input;
    std::vector<std::string> events;
};

} // namespace

TEST_F(TextInputTest, ATapGivesTheFocusAndStartsTextInputAndATapOutsideEndsBoth)
{
    // SDL can have text input switched on from the start of video. Stopping it here makes the
    // later check prove that the tap started it.
    SDL_StopTextInput();
    EXPECT_FALSE(TextInput::dispatchSdlEvent(textEvent("x"))); // nothing has the focus
    tap(50, 20);
    EXPECT_TRUE(input->hasFocus());
    EXPECT_EQ(TextInput::focused(), input.get());
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(input->caret().visible());

    tap(60, 25); // inside again: nothing changes
    // (320, 220) lies in the 50 x 50 quad at (300, 200).
    tap(320, 220); // on another object
    EXPECT_FALSE(input->hasFocus());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(input->caret().visible());

    tap(50, 20);
    tap(390, 5); // on the bare stage
    // Four events for four taps that matter: the second tap inside adds none.
    EXPECT_THAT(events, ElementsAre("focusIn", "focusOut", "focusIn", "focusOut"));
    // Even when handed an event directly, a control without the focus refuses it and keeps its
    // text.
    EXPECT_FALSE(input->handleSdlEvent(textEvent("x")));
    EXPECT_EQ(input->text(), "");
}

TEST_F(TextInputTest, TypedUtf8IsInsertedAtTheCaretAndEveryChangeIsReported)
{
    input->setFocus();
    type("H\xC3\xA9");
    type("llo");
    // The caret stands after the five characters of "Héllo"; two steps left put it at 3, between
    // the two l's.
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    type("\xE2\x82\xAC"); // the euro sign, three bytes, one character
    EXPECT_EQ(input->text(), "H\xC3\xA9l\xE2\x82\xAClo");
    // The index counts characters: H, é, l and the euro sign make 4, although they take 7 bytes.
    EXPECT_EQ(input->caretIndex(), 4u);
    press(SDLK_HOME);
    type("\xF0\x9F\x98\x80");
    press(SDLK_END);
    type("!");
    EXPECT_EQ(input->text(), "\xF0\x9F\x98\x80H\xC3\xA9l\xE2\x82\xAClo!");
    // Moving the caret reports nothing; each typed piece gives exactly one change, however many
    // characters it holds.
    EXPECT_THAT(events, ElementsAre("focusIn", "change:H\xC3\xA9", "change:H\xC3\xA9llo", "change:H\xC3\xA9l\xE2\x82\xAClo",
                                    "change:\xF0\x9F\x98\x80H\xC3\xA9l\xE2\x82\xAClo",
                                    "change:\xF0\x9F\x98\x80H\xC3\xA9l\xE2\x82\xAClo!"));
    // Control characters never enter a single line; tabs become spaces.
    type("a\tb\x01");
    EXPECT_EQ(input->text(), "\xF0\x9F\x98\x80H\xC3\xA9l\xE2\x82\xAClo!a b");
}

TEST_F(TextInputTest, MaxCharsStopsEntryAtTheLimitCountingCharactersNotBytes)
{
    // A limit of 0 sets none. The cases cover no limit, each limit alone, and both together, where
    // the result is the control's 2 and not the editor's 6.
    struct Case {
        int controlLimit;
        int editorLimit;
        std::string expected;
    };
    for (const Case& c : {Case{0, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
                          Case{5, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, Case{0, 3, "\xC3\xA9\xC3\xA9\xC3\xA9"},
                          Case{2, 6, "\xC3\xA9\xC3\xA9"}}) {
        auto field = std::make_shared<TextInput>();
        field->setMaxChars(c.controlLimit);
        field->setTextEditorFactory([&c] { return TextInput::TextEditor{{}, true, false, c.editorLimit}; });
        field->setFocus();
        // Seven characters are fourteen bytes, so a limit counted in bytes would stop after half
        // as many.
        for (int i = 0; i < 7; ++i)
            TextInput::dispatchSdlEvent(textEvent("\xC3\xA9"));
        EXPECT_EQ(field->text(), c.expected) << c.controlLimit << "/" << c.editorLimit;
        // The next case's field starts with the focus free.
        field->clearFocus();
    }

    // At the limit, typing over a selection still replaces it, as far as it makes room.
    input->setMaxChars(4);
    input->setText("abcd");
    input->setFocus();
    input->selectRange(1, 3);
    type("XYZ");
    // Replacing "bc" leaves two characters of the four allowed, so only X and Y of the three typed
    // go in.
    EXPECT_EQ(input->text(), "aXYd");
    // Code may set a longer text; the limit is the user's.
    input->setText("longer than four");
    EXPECT_EQ(input->text(), "longer than four");
}

TEST_F(TextInputTest, BackspaceAndDeleteRemoveOneCharacterOrTheWholeSelection)
{
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // the escape before them.
    input->setText("ab\xC3\xA9" "cd");
    input->setFocus();
    // Taking the focus put the caret at the end of the text, so this removes the d.
    press(SDLK_BACKSPACE);
    EXPECT_EQ(input->text(), "ab\xC3\xA9" "c");
    press(SDLK_LEFT);
    press(SDLK_BACKSPACE); // the two-byte é goes whole
    EXPECT_EQ(input->text(), "abc");
    press(SDLK_DELETE);
    EXPECT_EQ(input->text(), "ab");
    press(SDLK_DELETE); // nothing after the caret
    press(SDLK_HOME);
    press(SDLK_BACKSPACE); // nothing before it
    EXPECT_EQ(input->text(), "ab");

    input->setText("hello world");
    press(SDLK_HOME);
    // Six steps with shift select "hello " with its space, and Delete then removes the whole
    // selection at once.
    for (int i = 0; i < 6; ++i)
        press(SDLK_RIGHT, KMOD_LSHIFT);
    press(SDLK_DELETE);
    EXPECT_EQ(input->text(), "world");
    // The deletion left the caret at 0, so this selects all of "world".
    press(SDLK_END, KMOD_RSHIFT);
    press(SDLK_BACKSPACE);
    EXPECT_EQ(input->text(), "");
}

TEST_F(TextInputTest, ShiftWithTheCursorKeysSelectsAndTypingReplacesTheSelection)
{
    input->setText("rivetfall");
    input->setFocus();
    press(SDLK_LEFT, KMOD_LSHIFT);
    press(SDLK_LEFT, KMOD_LSHIFT);
    press(SDLK_LEFT, KMOD_LSHIFT);
    press(SDLK_LEFT, KMOD_LSHIFT);
    // Four steps left from the end at 9 put the moving end at 5; the other end stays where shift
    // was first held. The begin is the lower of the two, whichever way the selection grew.
    EXPECT_EQ(input->selectionBeginIndex(), 5u);
    EXPECT_EQ(input->selectionEndIndex(), 9u);
    // The selection and caret objects are brought up to date here. They exclude each other: a
    // selected range hides the caret.
    input->validate();
    EXPECT_TRUE(input->selection().visible());
    EXPECT_FALSE(input->caret().visible());
    EXPECT_GT(input->selection().width(), 10);

    press(SDLK_RIGHT, KMOD_LSHIFT); // the caret end moves back: "all" stays selected
    EXPECT_EQ(input->selectionBeginIndex(), 6u);
    press(SDLK_LEFT); // without shift the caret goes to the selection's start
    // The plain key collapses the selection to its start and doesn't go one step further to 5.
    EXPECT_EQ(input->caretIndex(), 6u);
    EXPECT_EQ(input->selectionEndIndex(), 6u);

    // Selects from 6 back to 0, so "B" replaces "rivetf" and leaves "all" behind it.
    press(SDLK_HOME, KMOD_LSHIFT);
    type("B");
    EXPECT_EQ(input->text(), "Ball");
    input->validate();
    EXPECT_FALSE(input->selection().visible());
    EXPECT_TRUE(input->caret().visible());
}

TEST_F(TextInputTest, TheCompositionStandsAtTheCaretUntilItIsCommitted)
{
    input->setText("ab");
    input->setFocus();
    press(SDLK_LEFT);
    // The composition is kept apart from the text: it is shown at the caret but is not yet part of
    // text(), and no change is reported.
    EXPECT_TRUE(TextInput::dispatchSdlEvent(editingEvent("ni", 2)));
    EXPECT_EQ(input->composition(), "ni");
    EXPECT_EQ(input->text(), "ab");
    // While composing, the key counts as used but must not delete the "a" before the caret.
    press(SDLK_BACKSPACE); // the input method's, not ours
    EXPECT_EQ(input->text(), "ab");
    input->validate();
    const double composingCaretX = input->caret().x();

    // The commit comes as ordinary text input. It clears the composition and inserts the character
    // at the caret, taking it from 1 to 2.
    TextInput::dispatchSdlEvent(textEvent("\xE4\xBD\xA0")); // committed: 你
    EXPECT_EQ(input->composition(), "");
    EXPECT_EQ(input->text(), "a\xE4\xBD\xA0" "b");
    EXPECT_EQ(input->caretIndex(), 2u);
    // The first change comes from setText() before the focus; the composition itself added no
    // entry.
    EXPECT_THAT(events, ElementsAre("change:ab", "focusIn", "change:a\xE4\xBD\xA0" "b"));
    input->validate();
    EXPECT_LT(input->caret().x(), composingCaretX); // one character is narrower than "ni"

    TextInput::dispatchSdlEvent(editingEvent("x", 1));
    input->clearFocus(); // an unfinished composition is dropped
    EXPECT_EQ(input->composition(), "");
    EXPECT_EQ(input->text(), "a\xE4\xBD\xA0" "b");
}

TEST_F(TextInputTest, PasteInsertsTheClipboardAsOneLineWithinTheLimit)
{
    ASSERT_EQ(SDL_SetClipboardText("one\r\ntwo\nthree"), 0) << SDL_GetError();
    input->setText("[]");
    input->setFocus();
    press(SDLK_LEFT);
    press(SDLK_v, KMOD_LCTRL);
    // Each line break becomes one space, and \r\n counts as a single break.
    EXPECT_EQ(input->text(), "[one two three]");
    EXPECT_FALSE(TextInput::dispatchSdlEvent(keyEvent(SDLK_v))); // a plain v comes as text input

    input->setMaxChars(8);
    // Setting the text from code also empties the field, so the paste has all eight characters to
    // fill.
    input->setText("");
    press(SDLK_PASTE);
    // Breaks become spaces before the limit is applied: "one two " is eight characters, while the
    // raw text would have spent two of them on \r\n.
    EXPECT_EQ(input->text(), "one two ");
}

TEST_F(TextInputTest, TheEditorIsMadeByTheFactoryWhenFirstNeededAndItsFormatDrawsTheText)
{
    int calls = 0;
    auto field = std::make_shared<TextInput>();
    field->setTextEditorFactory([&calls] {
        ++calls;
        TextInput::TextEditor editor;
        editor.format.font = "Arial";
        editor.format.size = 14;
        editor.format.color = 0x336699;
        editor.maxChars = 10;
        return editor;
    });
    field->setWidth(120);
    field->setHeight(30);
    field->setText("made later");
    // Setting the size and the text needs no editor, so the factory can still be replaced until
    // the first layout.
    EXPECT_EQ(calls, 0);
    field->validate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(field->textEditor().format.color, 0x336699u);
    ASSERT_TRUE(field->textTexture());
    // The texture has the size of the control and not that of the text.
    EXPECT_EQ(field->textTexture()->width(), 120);
    EXPECT_EQ(field->textTexture()->height(), 30);
    field->setFocus();
    field->validate();
    EXPECT_EQ(calls, 1);
    // The caret takes the colour of the text format.
    EXPECT_EQ(field->caret().color(), 0x336699u);
    const double caretAt14 = field->caret().x();
    field->setFontSize(20); // overrides the editor's size
    field->validate();
    // The caret stands at the end of the text, so larger letters push it to the right. The new
    // size is laid out without asking the factory again.
    EXPECT_GT(field->caret().x(), caretAt14);
    EXPECT_EQ(calls, 1);
}

TEST_F(TextInputTest, ALongTextScrollsSoThatTheCaretStaysInTheBox)
{
    input->setFocus();
    // Sixty letters are far wider than the 200-point box, so the text has to scroll.
    for (int i = 0; i < 60; ++i)
        type("w");
    input->validate();
    EXPECT_LE(input->caret().x(), input->boxWidth() - 2);
    // Together with the line above, this keeps the caret near the right edge: the text scrolls
    // just far enough and no further.
    EXPECT_GT(input->caret().x(), input->boxWidth() - 20);
    press(SDLK_HOME);
    input->validate();
    // Going home scrolls the text back fully, leaving the caret at the left inset of 2.
    EXPECT_EQ(input->caret().x(), 2);
}

TEST_F(TextInputTest, FocusMovesBetweenControlsAndADisposedControlLetsGoOfTextInput)
{
    auto second = std::make_shared<TextInput>();
    second->setY(100);
    framework->stage()->addChild(second);
    input->setFocus();
    tap(20, 110); // on the second control
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(input->hasFocus());
    // Only the first control has listeners, so these are its own two events: it lost the focus
    // when the second one took it.
    EXPECT_THAT(events, ElementsAre("focusIn", "focusOut"));

    // The focus is reached through a static pointer, so disposing of the control must clear it and
    // stop SDL's text input as well.
    second->dispose();
    EXPECT_EQ(TextInput::focused(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    second->setFocus(); // a disposed control takes no focus
    EXPECT_EQ(TextInput::focused(), nullptr);

    input->setFocus();
    input->removeFromParent(); // off the stage: the focus ends
    EXPECT_EQ(TextInput::focused(), nullptr);
}
