#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform::runtime {

/// The runtime's native stage: the window (or the headless screen) the display framework draws
/// into, measured in device pixels. The shell keeps its size current; the engine root listens
/// for resizes through one handler that it owns.
class NativeStage {
public:
    NativeStage(int width, int height) : _width(width), _height(height), _fullWidth(width), _fullHeight(height) {}

    int stageWidth() const { return _width; }
    int stageHeight() const { return _height; }
    /// The screen's full size (the whole display on mobile; the window's size here).
    int fullScreenWidth() const { return _fullWidth; }
    int fullScreenHeight() const { return _fullHeight; }

    /// Changes the size and calls the resize handler when it differs.
    void resize(int width, int height);
    void setFullScreenSize(int width, int height);
    void setResizeHandler(std::function<void()> handler) { _onResize = std::move(handler); }

    // Plain settings the engine root writes (the desktop shell has no use for them).
    std::string scaleMode = "noScale";
    std::string align = "TL";
    std::string quality = "high";
    std::uint32_t color = 0xFFFFFF;

private:
    int _width;
    int _height;
    int _fullWidth;
    int _fullHeight;
    std::function<void()> _onResize;
};

} // namespace platform::runtime
