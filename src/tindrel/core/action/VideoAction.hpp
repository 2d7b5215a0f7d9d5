#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/core/action/Action.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/IntegratedVideoPlayer.hpp"

namespace tindrel::core::action {

/// Plays a video on a modal screen of its own on "SCREEN_LAYER_DIALOG" and completes when the
/// video ends, or when it cannot be played ("VIDEO_ERROR"). At each cue point named in its cue list it builds the cue's actions into a new
/// queue and starts it while the video goes on; pause and resume steps there control this
/// video. The action holds the player and the screen while the video plays, and the latest
/// queue of each cue name.
class VideoAction : public Action {
  public:
    static inline const std::string LAYER = "SCREEN_LAYER_DIALOG";

    /// `cues`: a list of {"name", "actions": [object descriptors]}; a later entry of a name
    /// replaces an earlier one.
    VideoAction(std::string path, double width, double height, platform::runtime::Value cues = {});

    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::VideoAction"; }

    const std::shared_ptr<ui::widget::IntegratedVideoPlayer>& player() const { return _player; }
    const std::shared_ptr<ui::screen::ScreenBase>& screen() const { return _screen; }
    /// The queue started for the cue name last, or null.
    std::shared_ptr<ActionQueue> cueQueue(const std::string& name) const;

  private:
    void onCuePoint(platform::display::Event& event);
    void onVideoError(platform::display::Event& event);
    void onVideoComplete();

    std::string _path;
    std::int32_t _width;
    std::int32_t _height;
    std::map<std::string, std::vector<platform::runtime::Value>> _cues;
    std::map<std::string, std::shared_ptr<ActionQueue>> _queues;
    std::shared_ptr<ui::widget::IntegratedVideoPlayer> _player;
    std::shared_ptr<ui::screen::ScreenBase> _screen;
};

} // namespace tindrel::core::action
