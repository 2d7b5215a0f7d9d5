// The text input control on the GPU stage: an idle one with text, a focused one with its caret
// after typed text, and one with part of its text selected, compared with a golden image.
#include "platform/ui/TextInput.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <memory>

#include "platform/display/Framework.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;
using platform::ui::TextInput;

TEST(TextInputGoldenTest, IdleFocusedAndSelectingControlsMatchTheirGoldenImage)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 200, 96});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    std::shared_ptr<TextInput> fields[3];
    for (int i = 0; i < 3; ++i) {
        auto background = std::make_shared<Quad>(180, 24, 0xFFFFFF);
        background->setX(10);
        background->setY(6 + i * 30);
        framework.stage()->addChild(background);
        fields[i] = std::make_shared<TextInput>();
        fields[i]->setTextEditorFactory([] {
            TextInput::TextEditor editor;
            editor.format.font = "Arial";
            editor.format.size = 14;
            editor.format.color = 0x202020;
            return editor;
        });
        fields[i]->setX(10);
        fields[i]->setY(6 + i * 30);
        fields[i]->setWidth(180);
        fields[i]->setHeight(24);
        fields[i]->setText(i == 0 ? "Idle text" : "Player one");
        framework.stage()->addChild(fields[i]);
    }
    fields[2]->setFocus();
    fields[2]->selectRange(7, 10); // "one"
    fields[1]->setFocus(); // takes the focus from the third: its selection is no longer shown
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "!", sizeof(typed.text.text));
    TextInput::dispatchSdlEvent(typed);
    framework.drawFrame();
    const BitmapData focused = Screenshot::capture(*framework.context());

    fields[2]->setFocus();
    fields[2]->selectRange(7, 10);
    framework.drawFrame();
    const BitmapData frame = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(frame, gltest::fixturePath("golden/gl_text_input.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_FALSE(GoldenImage::compare(frame, focused, 2).matches); // the selection shows only with the focus
}
