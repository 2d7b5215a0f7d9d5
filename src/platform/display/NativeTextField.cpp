/*
 * Keeps a text field's content as HTML source and as the plain text read from it, and paints that
 * text through a cached cairo picture. Content setters derive the plain text and hand it to the
 * renderer, while format, wrap, font and size setters act on the renderer directly. Each setter
 * marks the field's area damaged before the change, then goes through contentChanged, which makes
 * the picture stale and marks the area again. The next drawContent renders the text anew and
 * clears the stale flag.
 */
#include "platform/display/NativeTextField.hpp"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "platform/display/BitmapData.hpp"
#include "platform/display/CairoPixels.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/Utf8.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// `name` must be given in lower case, since only the tag's letters are lowered. For "br", a tag
// "BR/" matches and "brown" does not, because "o" follows the name.
bool startsWithTag(std::string_view tag, std::string_view name)
{
    // "br", "br/", "br /" and "BR" alike; the name must end where the tag's name does.
    if (tag.size() < name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != name[i])
            return false;
    return tag.size() == name.size() || tag[name.size()] == ' ' || tag[name.size()] == '/' ||
           tag[name.size()] == '\t';
}

/// The character an entity names (without its "&" and ";"), or none.
std::string entityText(std::string_view entity)
{
    if (entity == "lt")
        return "<";
    if (entity == "gt")
        return ">";
    if (entity == "amp")
        return "&";
    if (entity == "quot")
        return "\"";
    if (entity == "apos")
        return "'";
    if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        // Eight digits at most keep the number within 32 bits: hex FFFFFFFF just fits, while a
        // ninth digit could wrap round to a valid code point.
        if (digits.empty() || digits.size() > 8)
            return {};
        std::uint32_t code = 0;
        for (const char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
            if (d < 0)
                return {};
            // For "&#x41;" the value goes from 4 to 4 * 16 + 1 = 65, the letter "A".
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        // Zero, values past the end of Unicode and the surrogate range stand for no character; the
        // empty result makes plainTextOf keep the reference as it was written.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        std::string text;
        Utf8::append(text, static_cast<char32_t>(code));
        return text;
    }
    return {};
}

/// The plain text of HTML text in the subset the field reads.
std::string plainTextOf(std::string_view html, bool multiline)
{
    std::string out;
    // An empty break joins the pieces in a single-line field: "a<br>b" gives "ab" there, and two
    // lines in a multi-line one.
    const std::string lineBreak = multiline ? "\n" : "";
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const auto end = html.find('>', i + 1);
            if (end == std::string_view::npos) { // an unclosed "<" is text
                out += html.substr(i);
                break;
            }
            const std::string_view tag = html.substr(i + 1, end - i - 1);
            if (startsWithTag(tag, "br"))
                out += lineBreak;
            else if (startsWithTag(tag, "/p"))
                out += lineBreak;
            // Tags that matched neither name add nothing to the output and are skipped here,
            // whatever attributes they carry.
            i = end + 1;
        } else if (c == '&') {
            const auto end = html.find(';', i + 1);
            // A ";" further than 12 characters from the "&" is taken as ordinary punctuation. The
            // longest reference entityText accepts, "&#x" with eight digits, has its ";" 11
            // characters on, so it still fits.
            const std::string text = end == std::string_view::npos || end - i > 12
                                         ? std::string()
                                         : entityText(html.substr(i + 1, end - i - 1));
            if (text.empty()) {
                // Just the "&" is copied and reading goes on right behind it, so a tag or another
                // entity before that ";" is still recognised.
                out += c;
                ++i;
            } else {
                // The decoded character goes straight to the output and is not scanned again, so
                // "&lt;br&gt;" shows as "<br>" and breaks no line.
                out += text;
                i = end + 1;
            }
        } else {
            out += c;
            ++i;
        }
    }
    // A last paragraph's end does not open an empty line below it.
    if (multiline && !out.empty() && out.back() == '\n' && html.size() >= 4 &&
        startsWithTag(html.substr(html.rfind('<') + 1, html.size() - html.rfind('<') - 2), "/p"))
        out.pop_back();
    return out;
}

} // namespace

NativeTextField::NativeTextField(std::shared_ptr<NativeFonts> fonts) : _renderer(std::move(fonts))
{
}

NativeTextField::~NativeTextField()
{
    if (_picture)
        cairo_surface_destroy(_picture);
}

std::string NativeTextField::escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

void NativeTextField::setText(const std::string& text)
{
    damage();
    _isHtml = false;
    _htmlText = escapeHtml(text);
    _text = text;
    showContent();
}

void NativeTextField::setHtmlText(const std::string& html)
{
    damage();
    _isHtml = true;
    _htmlText = html;
    _text = plainTextOf(html, _multiline);
    showContent();
}

void NativeTextField::setMultiline(bool value)
{
    damage();
    _multiline = value;
    // The breaks a single-line reading dropped cannot be recovered from _text, so the text is
    // derived again from the kept HTML. Plain text does not depend on the flag.
    if (_isHtml)
        _text = plainTextOf(_htmlText, _multiline);
    showContent();
}

void NativeTextField::setDefaultTextFormat(const NativeTextFormat& format)
{
    damage();
    _renderer.setFormat(format);
    contentChanged();
}

void NativeTextField::setWordWrap(bool value)
{
    damage();
    _renderer.setWordWrap(value);
    contentChanged();
}

void NativeTextField::setEmbedFonts(bool value)
{
    damage();
    _renderer.setEmbedFonts(value);
    contentChanged();
}

void NativeTextField::setFieldSize(double width, double height)
{
    // Both comparisons are false for NaN, so it is refused like a negative side. The check comes
    // before damage and both setters, so a refused size leaves the field as it was.
    const auto valid = [](double side) { return side >= 0 && side <= NativeBitmapData::MAX_SIZE; };
    if (!valid(width) || !valid(height))
        throw runtime::Error(fmt::format("Invalid text field size [{} x {}]", width, height));
    damage();
    _renderer.setWidth(width);
    _renderer.setHeight(height);
    contentChanged();
}

void NativeTextField::showContent()
{
    _renderer.setText(_text);
    contentChanged();
}

void NativeTextField::contentChanged()
{
    // The setters marked the area before the change.
    _pictureStale = true;
    damage();
}

void NativeTextField::drawContent(cairo_t* cr, double alpha) const
{
    // Rounded up so that a fractional box is covered whole: a width of 100.4 gets a picture 101
    // pixels wide. A box with a zero side draws nothing.
    const int width = static_cast<int>(std::ceil(fieldWidth()));
    const int height = static_cast<int>(std::ceil(fieldHeight()));
    if (width < 1 || height < 1)
        return;
    if (_pictureStale || !_picture || cairo_image_surface_get_width(_picture) != width ||
        cairo_image_surface_get_height(_picture) != height) {
        // A surface of the wrong size has to be replaced; one that is merely stale keeps its
        // memory and has its pixels overwritten below.
        if (_picture && (cairo_image_surface_get_width(_picture) != width ||
                         cairo_image_surface_get_height(_picture) != height)) {
            cairo_surface_destroy(_picture);
            _picture = nullptr;
        }
        if (!_picture)
            _picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // The renderer draws straight-alpha RGBA, whereas a cairo ARGB32 surface holds
        // premultiplied words, so the text is drawn into a temporary bitmap and converted while
        // copying.
        BitmapData pixels(width, height);
        _renderer.draw(pixels);
        copyStraightRgbaToSurface(pixels.data(), width, height, width * 4, _picture);
        _pictureStale = false;
    }
    cairo_set_source_surface(cr, _picture, 0, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace platform::display
