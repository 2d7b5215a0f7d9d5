#include "tindrel/ui/widget/IntegratedVideoPlayer.hpp"

#include "platform/display/Framework.hpp"

namespace tindrel::ui::widget {

void IntegratedVideoPlayer::startPlayback()
{
    // The video image keeps no native object on screen: it copies each new picture of the
    // backend into its texture when it is drawn, and keeps the last one once playback ends.
    if (_videoImage)
        _videoImage->removeFromParent(true);
    _videoImage = std::make_shared<platform::display::VideoImage>(_backend, std::max(width(), 1.0),
                                                                  std::max(height(), 1.0));
    addChild(_videoImage);
    // Without a GL context (a headless run) the image is never drawn: no picture is made.
    const auto* framework = platform::display::Framework::current();
    _backend->setShowsPictures(framework && framework->context());
    _hasVideo = true;
    _backend->play(playablePath());
}

void IntegratedVideoPlayer::dispose()
{
    if (_videoImage) {
        _videoImage->removeFromParent(true);
        _videoImage.reset();
    }
    NativeVideoPlayer::dispose();
}

} // namespace tindrel::ui::widget
