#pragma once
#include <memory>

#include "tindrel/core/action/Action.hpp"
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"

namespace tindrel::core::action {

/// The base of the steps that control a playing video: a video action gives its cue queues'
/// control steps its player. The target is observed, not owned.
class VideoControlAction : public Action {
  public:
    std::weak_ptr<ui::widget::NativeVideoPlayer> targetVideo;

    std::string qualifiedClassName() const override { return PACKAGE + "::VideoControlAction"; }
};

/// Pauses the target video, if any, and completes at once.
class PauseVideoAction : public VideoControlAction {
  public:
    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::PauseVideoAction"; }
};

/// Resumes the target video, if any, and completes at once.
class ResumeVideoAction : public VideoControlAction {
  public:
    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::ResumeVideoAction"; }
};

} // namespace tindrel::core::action
