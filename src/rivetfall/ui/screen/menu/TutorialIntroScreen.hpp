#pragma once
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::widget {
class IVideoPlayer;
}

namespace rivetfall::ui::screen::menu {

/// A screen that plays the opening video (its layout item "openingVideo", a video player) and
/// then sends "INTRO_COMPLETE" and pops itself from its own layer. A video that fails to play
/// counts as finished. Data opens it (a tutorial's start-screen override or a menu action); the
/// video is the screen's tree's.
class TutorialIntroScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";
    static inline const std::string OPENING_VIDEO = "openingVideo";
    static inline const std::string NO_VIDEO = "The intro screen's layout has no video player openingVideo.";

    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialIntroScreen"; }

    /// Throws runtime::Error NO_VIDEO without the video player.
    void init() override;
    void dispose() override;
    /// Comes in as a screen does, then plays the video.
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;

  private:
    void onVideoStarted(platform::display::Event& event);
    void onVideoError(platform::display::Event& event);
    void finish();
    void listen(bool on);

    tindrel::ui::widget::IVideoPlayer* _video = nullptr;        // in the screen's tree
    platform::display::EventDispatcher* _videoEvents = nullptr; // the same player
    bool _listening = false;
    bool _finished = false;
};

} // namespace rivetfall::ui::screen::menu
