/*
 * Stores one glyph's metrics and looks up its kerning after a given preceding character.
 */
#include "platform/display/BitmapChar.hpp"

namespace platform::display {

BitmapChar::BitmapChar(int charId, std::shared_ptr<Texture> texture, double xOffset, double yOffset, double xAdvance)
    : _charId(charId), _texture(std::move(texture)), _xOffset(xOffset), _yOffset(yOffset), _xAdvance(xAdvance)
{
}

double BitmapChar::getKerning(int previousCharId) const
{
    // Uses find because indexing would insert an entry and cannot compile in const code.
    const auto it = _kernings.find(previousCharId);
    return it == _kernings.end() ? 0 : it->second;
}

} // namespace platform::display
