/*
 * Draws the splash and the loading picture through one shared function, so they differ only in
 * their text and its size. The layers go on from back to front: background, band, rivets, then
 * text. Nothing is kept between calls.
 */
#include "app/RivetfallPictures.hpp"

#include <string>

#include "platform/display/Matrix.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeTextField.hpp"
#include "platform/display/NativeTextFormat.hpp"

namespace app {

using platform::display::NativeBitmapData;

namespace {

constexpr std::uint32_t BACKGROUND = 0xFF14202C;
constexpr std::uint32_t BAND = 0xFF24384C;
constexpr std::uint32_t RIVET = 0xFFE0A030;

// A dark plate with a band across its middle, a row of rivets above and below the band and the
// given lines of text centred on it.
std::shared_ptr<NativeBitmapData> plate(const std::string& title, double titleSize, const std::string& subtitle)
{
    const int w = RivetfallPictures::WIDTH;
    const int h = RivetfallPictures::HEIGHT;
    auto picture = std::make_shared<NativeBitmapData>(w, h, false, BACKGROUND);
    picture->fillRect({0, h / 2.0 - 120, static_cast<double>(w), 240}, BAND);
    // With a width of 1280 the centres run from 40 to 1240, 16 rivets a row. The band covers y 280
    // to 520; the rows cover 254 to 266 and 534 to 546, 14 pixels clear of it on both sides.
    for (int x = 40; x < w; x += 80) {
        picture->fillRect({x - 6.0, h / 2.0 - 146, 12, 12}, RIVET);
        picture->fillRect({x - 6.0, h / 2.0 + 134, 12, 12}, RIVET);
    }

    auto write = [&](const std::string& text, double size, std::uint32_t color, double centreY) {
        platform::display::NativeTextField field;
        platform::display::NativeTextFormat format;
        format.font = "DejaVu Sans";
        format.size = size;
        format.color = color;
        format.bold = true;
        format.align = platform::display::TextAlign::Center;
        field.setDefaultTextFormat(format);
        // As wide as the picture, so centred text lands in the picture's middle.
        field.setFieldSize(w, size * 2);
        field.setText(text);
        platform::display::Matrix at;
        // The height is measured once the text is set; half of it is taken off so that centreY is
        // the text's middle.
        at.translate(0, centreY - field.textHeight() / 2);
        picture->draw(field, at);
    };
    // A title alone is centred at y 400; with a subtitle it moves up to 376 and the subtitle sits
    // at 464.
    write(title, titleSize, 0xF0F0F0, h / 2.0 - (subtitle.empty() ? 0 : 24));
    if (!subtitle.empty())
        write(subtitle, 28, 0xE0A030, h / 2.0 + 64);
    return picture;
}

} // namespace

std::shared_ptr<NativeBitmapData> RivetfallPictures::splash() { return plate("RIVETFALL", 120, "puzzle battles"); }

std::shared_ptr<NativeBitmapData> RivetfallPictures::loading() { return plate("Loading...", 72, ""); }

} // namespace app
