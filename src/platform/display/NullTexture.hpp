#pragma once
#include "platform/display/Texture.hpp"

namespace platform::display {

/// A texture with a size and no pixels: what headless runs with the null renderer draw with.
class NullTexture : public Texture {
public:
    NullTexture(double width, double height, double scale = 1, bool mipMapping = false)
        : _width(width), _height(height), _scale(scale), _mipMapping(mipMapping)
    {
    }

    double width() const override { return _width; }
    double height() const override { return _height; }
    double scale() const override { return _scale; }
    bool mipMapping() const override { return _mipMapping; }

private:
    double _width;
    double _height;
    double _scale;
    bool _mipMapping;
};

} // namespace platform::display
