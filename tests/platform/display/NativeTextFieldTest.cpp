// The native overlay's text field without a GPU: its HTML subset, escaping and measures.
#include "platform/display/NativeTextField.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/NativeBitmapData.hpp"
#include "platform/runtime/Error.hpp"

using platform::display::NativeBitmapData;
using platform::display::NativeTextField;
using platform::display::NativeTextFormat;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(NativeTextFieldTest, HtmlTextReadsItsSubsetIntoPlainText)
{
    // Each pair holds the HTML and the plain text expected from it. A paragraph's end breaks the
    // line only when more text follows. Unknown tags vanish but their content stays. A "<" before
    // a space is plain text, and so is an entity that is unknown, lacks its semicolon or names no
    // valid character, such as zero or the surrogate D800.
    const std::pair<const char*, const char*> cases[] = {
        {"one<br>two<BR/>three<br />four", "one\ntwo\nthree\nfour"},
        {"<p>first</p><p>second</p>", "first\nsecond"},
        {"<b>bold</b> and <font color=\"#FF0000\">red</font>", "bold and red"},
        {"&lt;b&gt; &amp; &quot;q&quot; &apos;a&apos;", "<b> & \"q\" 'a'"},
        {"&#65;&#x42;&#x1F600;", "AB\xF0\x9F\x98\x80"},
        {"&unknown; &#0; &#xD800; 5 &lt 6 &", "&unknown; &#0; &#xD800; 5 &lt 6 &"},
        {"a < b", "a < b"},
        {"<bra>x</brx>", "x"},
    };
    for (const auto& c : cases) {
        NativeTextField field;
        field.setMultiline(true);
        field.setHtmlText(c.first);
        EXPECT_EQ(field.text(), c.second) << c.first;
        // The markup is handed back as it was set, not rebuilt from the parsed text.
        EXPECT_EQ(field.htmlText(), c.first);
    }
    // A single-line field drops the breaks of its HTML.
    NativeTextField single;
    single.setHtmlText("one<br>two");
    EXPECT_EQ(single.text(), "onetwo");
    // The break returns without the HTML being set again, so the field works from the markup it
    // kept and not from the text it had already reduced.
    single.setMultiline(true);
    EXPECT_EQ(single.text(), "one\ntwo");
}

TEST(NativeTextFieldTest, TextFromOutsideShowsItsMarkupAsWritten)
{
    const std::string outside = "Error in <layout> & \"data\" 'x'";
    // The ampersand has to be escaped without touching those that the other replacements bring in,
    // or "&lt;" would turn into "&amp;lt;".
    EXPECT_EQ(NativeTextField::escapeHtml(outside), "Error in &lt;layout&gt; &amp; &quot;data&quot; &apos;x&apos;");

    NativeTextField field;
    field.setMultiline(true);
    // Parsing undoes the escaping exactly, so only the markup written here has an effect and the
    // outside text reads as before.
    field.setHtmlText("<b>Header</b><br>" + NativeTextField::escapeHtml(outside));
    EXPECT_EQ(field.text(), "Header\n" + outside);

    // Plain text is never read as markup, and its HTML form is escaped.
    field.setText("<br>");
    EXPECT_EQ(field.text(), "<br>");
    EXPECT_EQ(field.htmlText(), "&lt;br&gt;");
}

TEST(NativeTextFieldTest, MeasuresItsLaidOutTextAndKeepsItsBoxAsBounds)
{
    NativeTextField field;
    NativeTextFormat format;
    format.size = 16;
    field.setDefaultTextFormat(format);
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setFieldSize(300, 60);
    field.setHtmlText("one line<br>another line");
    EXPECT_EQ(field.numLines(), 2);
    EXPECT_GT(field.textWidth(), 0);
    // The limit is the box of 300 less a margin of 2 on either side.
    EXPECT_LE(field.textWidth(), 296);
    EXPECT_GT(field.textHeight(), 16);
    // Width and height stay those of the box, however little of it the text fills.
    EXPECT_EQ(field.width(), 300);
    EXPECT_EQ(field.height(), 60);
    // Turned by -90 degrees, its bounds in the parent stand upright.
    field.setRotation(-90);
    // The turn goes through sine and cosine, which are not exact for a right angle, hence the
    // tolerance.
    EXPECT_NEAR(field.width(), 60, 1e-9);
    EXPECT_NEAR(field.height(), 300, 1e-9);

    for (const auto& size : {std::pair{-1.0, 10.0}, {10.0, 1e9}, {NAN, 10.0}})
        EXPECT_THAT([&] { field.setFieldSize(size.first, size.second); },
                    ThrowsMessage<platform::runtime::Error>(testing::StartsWith("Invalid text field size [")));
}

TEST(NativeTextFieldTest, DrawsItsTextIntoAPixelBufferInItsColour)
{
    NativeTextField field;
    NativeTextFormat format;
    format.size = 20;
    format.color = 0xFF0000;
    field.setDefaultTextFormat(format);
    field.setFieldSize(60, 30);
    field.setText("HHH");
    NativeBitmapData pixels(60, 30, true, 0x00000000);
    pixels.draw(field);
    // Only pixels with full red and full alpha count. The softened edges of the letters have a
    // lower alpha and are left out, so the threshold stays far below the inked area.
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (pixels.getPixel32(x, y) == 0xFFFF0000)
                ++red;
    EXPECT_GT(red, 20);
    EXPECT_EQ(pixels.getPixel32(0, 0), 0u); // the margin stays clear
}
