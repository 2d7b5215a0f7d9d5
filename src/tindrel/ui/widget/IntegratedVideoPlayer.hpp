#pragma once
#include <memory>
#include <string>

#include "platform/display/VideoImage.hpp"
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"

namespace tindrel::ui::widget {

/// A video player whose pictures are copied into a texture and shown as an ordinary child in
/// the display tree, so that the video can be covered, faded and moved with its screen. Once
/// playback is complete the last picture stays. The player owns the video image.
class IntegratedVideoPlayer : public NativeVideoPlayer {
  public:
    using NativeVideoPlayer::NativeVideoPlayer;

    std::string qualifiedClassName() const override { return PACKAGE + "::IntegratedVideoPlayer"; }

    /// Nothing: the picture moves with the display tree.
    void resize() override {}
    void dispose() override;
    const std::shared_ptr<platform::display::VideoImage>& videoImage() const { return _videoImage; }

  protected:
    void startPlayback() override;
    void showPicture() override {}

  private:
    std::shared_ptr<platform::display::VideoImage> _videoImage;
};

} // namespace tindrel::ui::widget
