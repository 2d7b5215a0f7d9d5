/*
 * Keeps the stage's sizes; resize stores both new values before calling the handler, which can
 * therefore read them back.
 */
#include "platform/runtime/NativeStage.hpp"

namespace platform::runtime {

void NativeStage::resize(int width, int height)
{
    if (width == _width && height == _height)
        return;
    _width = width;
    _height = height;
    if (_onResize)
        _onResize();
}

void NativeStage::setFullScreenSize(int width, int height)
{
    _fullWidth = width;
    _fullHeight = height;
}

} // namespace platform::runtime
