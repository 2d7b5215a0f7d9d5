#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/runtime/Callback.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// A frame-by-frame animation: a clip of every texture whose name starts with a prefix (the
/// first frame's name less its frame number), shown as the sprite's image and advanced by the
/// display framework's own clock, so it plays whether or not the sprite is walked or shown;
/// only pause, stop and the paused flag hold it. The clip loops; a completion callback is
/// called each time it has shown its last frame.
///
/// Ownership: the sprite owns its clip (as its image child) and takes it off the framework's
/// clock when the clip is replaced or the sprite disposed. The frames' textures belong to
/// whoever loaded them.
class AnimatedSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static constexpr int DEFAULT_FPS = 30;
    /// The rate of a sprite from a layout item without a usable "fps".
    static constexpr int LAYOUT_DEFAULT_FPS = 12;

    using CompleteCallback = platform::runtime::Callback<const Value&>;

    AnimatedSprite();
    ~AnimatedSprite() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::AnimatedSprite"; }

    /// Builds the clip from the textures named like `firstFrameName` without its last
    /// numDigitsInFrameIndex characters ("atlas.atf:name_" looks in that atlas). A name no
    /// longer than the digits changes nothing. Throws runtime::Error when no texture matches.
    void setImage(const std::string& firstFrameName) override;
    /// Builds the clip from these textures in this order; throws for an empty list.
    void setImages(const std::vector<std::shared_ptr<platform::display::Texture>>& textures);

    /// The clip, or null before one is built.
    const std::shared_ptr<platform::display::MovieClip>& clip() const { return _clip; }
    int totalFrames() const { return _clip ? _clip->numFrames() : 0; }

    int fps() const { return _fps; }
    void setFps(int fps);
    int numDigitsInFrameIndex() const { return _numDigitsInFrameIndex; }
    void setNumDigitsInFrameIndex(int digits) { _numDigitsInFrameIndex = digits; }

    void play();
    /// Keeps the current frame.
    void pause();
    /// Holds the clip at its first frame.
    void stop();
    void playFromFrame(int frame);
    /// Shows that frame and stays there.
    void stopAtFrame(int frame);

    /// The sprite base's flag (which reaches the sprite children), then the clip pauses or plays.
    void setPaused(bool value) override;

    /// Called with onCompleteCallbackArgs whenever the clip has shown its last frame. Set
    /// before a clip exists, it applies to the clip built later. The callback guards its owner.
    void setOnCompleteCallback(CompleteCallback callback);
    void setOnCompleteCallbackArgs(Value args) { _onCompleteCallbackArgs = std::move(args); }

    /// The sprite base's keys first (ending in init); then, when the base made no still image
    /// from "asset" and the item has "assetArray", the clip of its first entry at "fps" (12 by
    /// default) with "numDigitsInFrameIndex". Throws runtime::Error for an empty "assetArray".
    void setupFromLayout(const Value& itemDescriptor) override;

    /// Takes the clip off the clock and drops its listener, then disposes as a sprite.
    void dispose() override;

  private:
    void dismantleClip();
    void installClip(std::vector<std::shared_ptr<platform::display::Texture>> textures);
    void onClipComplete(platform::display::Event& event);
    platform::display::EventListener completeListener();

    int _fps = DEFAULT_FPS;
    int _numDigitsInFrameIndex = 4;
    CompleteCallback _onCompleteCallback;
    Value _onCompleteCallbackArgs;
    std::shared_ptr<platform::display::MovieClip> _clip;
};

} // namespace tindrel::ui::widget
