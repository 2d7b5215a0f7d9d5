#pragma once
#include <memory>

#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeDisplayObject.hpp"

namespace platform::display {

/// A node of the native overlay that shows a pixel buffer at its own origin, one buffer pixel
/// per point before its scale; smoothing filters it when it is scaled or turned. It shares the
/// buffer with whoever made it; without one it shows nothing and measures nothing. Clicks on
/// it go to its parent.
class NativeBitmap : public NativeDisplayObject {
public:
    explicit NativeBitmap(std::shared_ptr<NativeBitmapData> bitmapData = nullptr, bool smoothing = false);

    const std::shared_ptr<NativeBitmapData>& bitmapData() const { return _bitmapData; }
    void setBitmapData(std::shared_ptr<NativeBitmapData> bitmapData);
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool value);

    Rectangle localBounds() const override;

protected:
    void drawContent(cairo_t* cr, double alpha) const override;

private:
    std::shared_ptr<NativeBitmapData> _bitmapData;
    bool _smoothing;
};

} // namespace platform::display
