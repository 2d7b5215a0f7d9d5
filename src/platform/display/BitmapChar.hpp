#pragma once
#include <memory>
#include <unordered_map>

#include "platform/display/Texture.hpp"

namespace platform::display {

/// One glyph of a bitmap font: its image (a region of the font's page texture, shared with
/// the font), where it sits relative to the pen, how far it moves the pen, and the kerning
/// adjustments after particular preceding characters. Values are in font pixels divided by
/// the texture's scale.
class BitmapChar {
public:
    BitmapChar(int charId, std::shared_ptr<Texture> texture, double xOffset, double yOffset, double xAdvance);

    int charId() const { return _charId; }
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    double xOffset() const { return _xOffset; }
    double yOffset() const { return _yOffset; }
    double xAdvance() const { return _xAdvance; }
    double width() const { return _texture ? _texture->width() : 0; }
    double height() const { return _texture ? _texture->height() : 0; }

    void addKerning(int previousCharId, double amount) { _kernings[previousCharId] = amount; }
    /// The adjustment when this glyph follows that character; 0 when none is set.
    double getKerning(int previousCharId) const;

private:
    int _charId;
    std::shared_ptr<Texture> _texture;
    double _xOffset;
    double _yOffset;
    double _xAdvance;
    std::unordered_map<int, double> _kernings;
};

} // namespace platform::display
