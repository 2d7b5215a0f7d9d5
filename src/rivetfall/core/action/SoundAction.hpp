#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Plays a sound in an audio group and completes at once, without waiting for the sound.
/// Built by code only.
class SoundAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    /// startTime in milliseconds, loops as the audio manager counts them.
    SoundAction(std::string groupName, std::string path, double startTime = 0, int loops = 0);
    std::string qualifiedClassName() const override { return PACKAGE + "::SoundAction"; }
    void start() override;

    const std::string& path() const { return _path; }

  private:
    std::string _groupName;
    std::string _path;
    double _startTime = 0;
    int _loops = 0;
};

} // namespace rivetfall::core::action
