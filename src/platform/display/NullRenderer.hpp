#pragma once
#include <optional>
#include <vector>

#include "platform/display/RenderSupport.hpp"

namespace platform::display {

/// A renderer that draws nothing: it walks and batches exactly as the GPU renderer does and
/// records each batch it would draw, so headless runs and tests can see what would be on
/// screen. A state change is a draw whose texture, smoothing, tint, blend mode, colour
/// transform or clips differ from the previous draw of the frame (the first draw of
/// a frame counts as one).
class NullRenderer : public RenderSupport {
public:
    struct Draw {
        int numQuads = 0;
        const Texture* texture = nullptr; // the texture root, an observer valid during the frame
        bool repeat = false;
        TextureSmoothing smoothing = TextureSmoothing::Bilinear;
        bool tinted = false;
        BlendMode blendMode = BlendMode::Normal;
        ColorTransform color;
        std::optional<Rectangle> clipRect;
        /// The rotated clips in force, outermost first.
        std::vector<std::array<Point, 4>> clipQuads;
        /// The bounds of the batch's vertices on the stage.
        Rectangle bounds;
        /// The GL blend factors (source, destination) of quads that bring their own, in place
        /// of blendMode.
        std::optional<std::array<std::uint32_t, 2>> blendFactors;

        bool sameStateAs(const Draw& other) const;
    };

    void nextFrame() override;

    /// Figures of the current (or last) frame.
    int batches() const { return _batchCount; }
    int quads() const { return _quads; }
    int stateChanges() const { return _stateChanges; }
    const std::vector<Draw>& draws() const { return _draws; }
    /// Frames started since construction.
    int frames() const { return _frames; }

    /// Whether draws are recorded one by one (on by default); counting goes on without.
    void setRecordDraws(bool record) { _recordDraws = record; }

protected:
    void drawBatch(const QuadBatch& batch) override;
    void drawBlended(const BlendedQuads& quads) override;

private:
    void record(Draw& draw);

    std::vector<Draw> _draws;
    std::optional<Draw> _last;
    int _quads = 0;
    int _stateChanges = 0;
    int _frames = 0;
    int _batchCount = 0;
    bool _recordDraws = true;
};

} // namespace platform::display
