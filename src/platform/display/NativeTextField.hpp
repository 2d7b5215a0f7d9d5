#pragma once
#include <memory>
#include <string>

#include "platform/display/NativeDisplayObject.hpp"
#include "platform/display/NativeFonts.hpp"
#include "platform/display/NativeText.hpp"
#include "platform/display/NativeTextFormat.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

/// The text field of the native overlay: text in one format laid out in a box of its own
/// width and height (the native text renderer's 2 px margins inside it), drawn at the node's
/// origin and turned with the node. Its content is plain text or HTML text of a small subset:
/// "<br>" and the end of a "<p>" paragraph break lines (in a multi-line field), other tags are
/// dropped, and the entities &lt; &gt; &amp; &quot; &apos; and &#N; / &#xH; are read. Text that
/// comes from outside goes through escapeHtml before it joins HTML text, so that its markup
/// shows as written. The picture is drawn again only after a change. It shares its font
/// library with other fields.
class NativeTextField : public NativeDisplayObject {
public:
    explicit NativeTextField(std::shared_ptr<NativeFonts> fonts = NativeFonts::standard());
    ~NativeTextField() override;

    /// The content as plain text (HTML text read as the subset says).
    const std::string& text() const { return _text; }
    void setText(const std::string& text);
    /// The content as HTML: what setHtmlText was given, or the plain text escaped.
    const std::string& htmlText() const { return _htmlText; }
    void setHtmlText(const std::string& html);
    /// The text with "&", "<", ">", '"' and "'" written as entities.
    static std::string escapeHtml(const std::string& text);

    const NativeTextFormat& defaultTextFormat() const { return _renderer.format(); }
    /// Throws runtime::Error "Invalid font size [x]" as the renderer does.
    void setDefaultTextFormat(const NativeTextFormat& format);

    /// Whether HTML line breaks break lines; a single-line field drops them.
    bool multiline() const { return _multiline; }
    void setMultiline(bool value);
    bool wordWrap() const { return _renderer.wordWrap(); }
    void setWordWrap(bool value);
    bool embedFonts() const { return _renderer.embedFonts(); }
    void setEmbedFonts(bool value);

    /// The box, before the node's scale and rotation; 100 by 100 at first.
    double fieldWidth() const { return _renderer.width(); }
    double fieldHeight() const { return _renderer.height(); }
    /// Throws runtime::Error "Invalid text field size [w x h]" for a negative, non-number or
    /// larger than NativeBitmapData::MAX_SIZE side.
    void setFieldSize(double width, double height);

    /// The laid-out text's size, margins excluded.
    double textWidth() { return _renderer.textWidth(); }
    double textHeight() { return _renderer.textHeight(); }
    int numLines() { return _renderer.numLines(); }

    Rectangle localBounds() const override { return {0, 0, fieldWidth(), fieldHeight()}; }
    bool isInteractive() const override { return true; }

protected:
    void drawContent(cairo_t* cr, double alpha) const override;

private:
    void contentChanged();
    void showContent();

    // Drawing lays the text out again when it changed; the picture is a cache of that.
    mutable NativeText _renderer;
    mutable cairo_surface_t* _picture = nullptr; // owned
    mutable bool _pictureStale = true;
    std::string _text;
    std::string _htmlText;
    bool _isHtml = false;
    bool _multiline = false;
};

} // namespace platform::display
