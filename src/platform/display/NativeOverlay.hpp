#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/NativeSprite.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

class GLContext;
class GLTexture;
class Image;
class NativeVideo;
class RenderSupport;
class TouchProcessor;

/// The native overlay: the root of the runtime's classic display list, drawn above the GPU
/// stage in the same window and in the stage's coordinates. The framework owns it and draws it
/// after the stage in every frame. The list is painted on the CPU into pictures of the
/// viewport's pixel size, each uploaded into a texture and drawn as one quad over the stage;
/// video surfaces showing a frame are drawn on the GPU from their own textures, in their place
/// in the list, so there is one picture for what lies below the first video, one between each
/// two and one above the last. A picture is painted again only where something on it changed
/// (the area a node covered before a change and after it), and only that area is uploaded; a
/// new video frame paints nothing. With the null renderer nothing is drawn, but the list is
/// kept and takes clicks as usual.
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
    /// How many times render has painted its pictures (any part of them) so far.
    int paintCount() const { return _paintCount; }
    /// The pixels of the viewport that the last painting covered (empty before any).
    const Rectangle& lastPaintedArea() const { return _lastPaintedArea; }

    bool takesDamage() const override { return true; }
    void takeDamage(const Rectangle& stageArea) override;

private:
    /// A picture between GPU-drawn nodes: its pixels on the CPU, kept for partial painting,
    /// and on the GPU.
    struct Layer {
        Layer() = default;
        Layer(const Layer&) = delete;
        Layer& operator=(const Layer&) = delete;
        ~Layer();
        cairo_surface_t* surface = nullptr; // owned
        std::shared_ptr<GLTexture> texture;
        std::shared_ptr<Image> image; // shows texture over the stage
    };
    /// A video drawn between two layers, where the walk found it.
    struct GpuNode {
        NativeVideo* video = nullptr; // observer into the list, valid during render
        Matrix toStage;
        double alpha = 1;
    };
    /// The list as render draws it: the GPU-drawn nodes in order, and which layers have anything.
    struct Plan {
        std::vector<GpuNode> gpuNodes;
        std::vector<bool> layerHasContent{false};
    };
    static void walk(NativeDisplayObject& node, const Matrix& parentToStage, double parentAlpha, Plan& plan);
    /// Paints the pixel rectangle of layer `index` again and uploads it.
    void paintLayer(std::size_t index, int x0, int y0, int x1, int y1, double scaleX, double scaleY);
    void drawVideo(RenderSupport& support, GLContext& context, const GpuNode& node, std::size_t index);

    TouchProcessor* _touches;
    bool _blocksTouches = false;
    std::weak_ptr<runtime::Object> _pressed; // the node the mouse went down on
    std::vector<std::unique_ptr<Layer>> _layers;
    std::vector<std::shared_ptr<Image>> _videoImages; // by place among the GPU-drawn nodes
    // What the pictures show: the GPU-drawn nodes between them and which layers have content.
    std::vector<const NativeDisplayObject*> _paintedBreaks;
    std::vector<bool> _paintedContent;
    std::optional<Rectangle> _damage; // stage area changed since the last painting
    std::vector<std::uint8_t> _uploadPixels;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    std::uint64_t _paintedChanges = 0;
    std::uint32_t _contextGeneration = 0;
    GLContext* _context = nullptr; // observer: the context of the layers' textures
    int _paintCount = 0;
    Rectangle _lastPaintedArea;
};

} // namespace platform::display
