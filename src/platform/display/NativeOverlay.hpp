#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/NativeSprite.hpp"

namespace platform::display {

class GLContext;
class GLTexture;
class Image;
class RenderSupport;
class TouchProcessor;

/// The native overlay: the root of the runtime's classic display list, drawn above the GPU
/// stage in the same window and in the stage's coordinates. The framework owns it and draws it
/// after the stage in every frame: the list is painted on the CPU into a picture of the
/// viewport's pixel size, which is uploaded into one texture (only when something on the list
/// changed) and drawn as one quad over the stage. With the null renderer nothing is drawn, but
/// the list is kept and takes clicks as usual.
///
/// Mouse input reaches the overlay before the GPU stage, which still gets it too, unless the
/// overlay blocks touches: then the GPU stage takes no new touch (touches already down end as
/// usual).
class NativeOverlay : public NativeSprite {
public:
    /// `touches` (optional, an observer that must outlive the overlay) is the GPU stage's touch
    /// processor that blocking applies to.
    explicit NativeOverlay(TouchProcessor* touches = nullptr);
    ~NativeOverlay() override;

    /// Whether the GPU stage ignores new touches while this holds.
    bool blocksTouches() const { return _blocksTouches; }
    void setBlocksTouches(bool value);

    /// The mouse button went down or up at a point of the stage. A click is sent to the node
    /// under the release (see clickTarget) when the press was on that same node. Returns
    /// whether a node of the overlay lies under the point.
    bool mouseDown(double stageX, double stageY);
    bool mouseUp(double stageX, double stageY);

    /// Whether anything of the overlay would show.
    bool hasVisibleContent() const;
    /// Paints the list into a transparent picture of pixelWidth by pixelHeight pixels showing
    /// the stage area of stageWidth by stageHeight points.
    BitmapData paint(int pixelWidth, int pixelHeight, double stageWidth, double stageHeight) const;
    /// Draws the overlay over what `support` has drawn of the stage, through `context` (none:
    /// the null renderer, nothing is drawn).
    void render(RenderSupport& support, GLContext* context);
    /// How many pictures render has painted so far.
    int paintCount() const { return _paintCount; }

private:
    TouchProcessor* _touches;
    bool _blocksTouches = false;
    std::weak_ptr<runtime::Object> _pressed; // the node the mouse went down on
    std::shared_ptr<GLTexture> _texture;
    std::shared_ptr<Image> _image; // shows _texture over the stage
    std::uint64_t _paintedChanges = 0;
    bool _textureStale = true;
    std::uint32_t _contextGeneration = 0;
    int _paintCount = 0;
};

} // namespace platform::display
