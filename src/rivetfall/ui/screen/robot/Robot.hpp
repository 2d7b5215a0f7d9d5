#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/action/IAnimatedRobot.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class RobotInfo;
}

namespace rivetfall::ui::screen::robot {

/// One animation request made before the robot's puppet existed.
struct PendingAnimationRequest {
    std::string animation;
    tindrel::animation::puppet::AnimationCallbacks callbacks;
    bool forceComplete = false;
    bool queue = false;
};

/// The visible robot: an empty sprite that loads the puppet of one robot record, composes its
/// parts from the robot type's component maps and the items the robot wears, and plays named
/// animations. Requests made before the puppet exists wait and are replayed when it is ready; a
/// puppet marker can be armed as a one-shot callback; a robot built from a base animation set
/// swaps its parts when its record's equipment changes ("ITEM_EQUIPPED").
///
/// Ownership: the robot shares its record with the game; it owns its puppet (a child once
/// ready). Loads, the puppet's ready callback and item loads watch the robot weakly and do
/// nothing once it is disposed. Make it with create(), which starts the load.
class Robot : public tindrel::ui::SpriteBase, public core::action::IAnimatedRobot {
  public:
    static inline const std::string ROBOT_ANIMATION_IDLE = "idle";
    static inline const std::string ROBOT_ANIMATION_IDLE_NEUTRAL = "idle_neutral";
    static inline const std::string ROBOT_ANIMATION_ARRIVE = "arrive";
    static inline const std::string ROBOT_ANIMATION_SHIELD = "shield";
    static inline const std::string ROBOT_ANIMATION_DIE = "die";
    static inline const std::string ROBOT_ANIMATION_HIT_FALL = "hit_fall";
    static inline const std::string ROBOT_ANIMATION_HIT_LITTLE = "hit_little";
    static inline const std::string ROBOT_ANIMATION_WINDUP_BIG_ATTACK = "windup_big_attack";
    static inline const std::string ROBOT_ANIMATION_PHYSICAL_LITTLE = "physical_little";
    static inline const std::string ROBOT_ANIMATION_PHYSICAL_BIG = "physical_big";
    static inline const std::string ROBOT_ANIMATION_ELEMENTAL_LITTLE = "fire_little";
    static inline const std::string ROBOT_ANIMATION_ELEMENTAL_BIG = "fire_big";
    static inline const std::string ROBOT_ANIMATION_PHYSICAL_ELEMENTAL = "physical_fire";
    static inline const std::string ROBOT_ANIMATION_PHYSICAL_CHARGED = "physical_charged";
    static inline const std::string ROBOT_ANIMATION_ELEMENTAL_CHARGED = "elemental_charged";
    static inline const std::string ROBOT_ANIMATION_VICTORY = "victory";
    static inline const std::string ROBOT_ANIMATION_DEFEAT = "defeat";
    static constexpr double FRAMES_PER_SECOND = 24;

    using Callbacks = tindrel::animation::puppet::AnimationCallbacks;
    using ReadyCallback = std::function<void()>;
    using MarkerCallback = std::function<void(const std::vector<platform::runtime::Value>&)>;

    /// A robot of the record that starts loading at once; `ready` runs once it is shown.
    static std::shared_ptr<Robot> create(std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready = {});

    /// Loads nothing until startLoading (create does both).
    Robot(std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready);
    ~Robot() override;

    /// Builds the load bundle from the record and loads it; once only.
    void startLoading();

    bool loaded() const { return _loaded; }
    const std::shared_ptr<data::player::RobotInfo>& info() const { return _info; }
    int infoId() const;
    /// The robot type's element (0 neutral, 1 fire, 2 water, 3 nature).
    int element() const;
    /// The puppet once the data files have loaded; null before. Owned by the robot.
    tindrel::animation::puppet::Puppet* puppet() const { return _puppet.get(); }
    /// The files the robot loads, in bundle order, each once.
    const std::vector<std::string>& loadFiles() const { return _loadFiles; }
    bool isSwappable() const { return _isSwappable; }

    /// Plays now, replacing what plays and is queued.
    void playAnimation(const std::string& anim, Callbacks callbacks = {}, bool forceComplete = false);
    /// Plays after what is playing and queued.
    void queueAnimation(const std::string& anim, Callbacks callbacks = {}, bool forceComplete = false);
    /// A function that arms `callback` with `args` for the next marker of that name (dropping an
    /// earlier armed callback uncalled); meant as the onStart of a request.
    std::function<void()> setCallbackOnStart(const std::string& markerName, MarkerCallback callback,
                                             std::vector<platform::runtime::Value> args = {});

    // The requests of scripts (RobotAnimationAction), as the requests above: the start and
    // end callbacks run when the animation starts and completes; the marker callback is armed
    // at once.
    void playAnimation(const std::string& name, bool forceComplete, IAnimatedRobot::Callback onStart,
                       IAnimatedRobot::Callback onEnd) override;
    void queueAnimation(const std::string& name, bool forceComplete, IAnimatedRobot::Callback onStart,
                        IAnimatedRobot::Callback onEnd) override;
    void setCallbackOnStart(const std::string& marker, IAnimatedRobot::Callback callback) override;

    /// Puts the item's parts on the robot (swappable robots only); `completed` once they show.
    void attachItem(const platform::runtime::Value& itemAssetData, std::function<void()> completed = {});
    /// Puts empty parts at the item's component keys (swappable robots only).
    void removeItem(const platform::runtime::Value& itemAssetData);

    void dispose() override;
    bool disposed() const { return _disposed; }

  protected:
    virtual void onPuppetDataLoaded();
    /// The type's component map files, then each worn item's, each once.
    virtual std::vector<std::string> allComponentMapFiles() const;
    virtual std::shared_ptr<tindrel::animation::puppet::AnimationComponentMap> compositeComponentMap();
    /// The puppet's ready step: shows it and replays the pending requests (or "idle_neutral").
    virtual void onPuppetReady();
    virtual void onAnimationMarker(platform::display::Event& event);
    /// Runs the armed marker callback once, if any.
    virtual void doAnimationCallback();
    /// Adds the puppet as a child and replays the pending requests (or plays "idle_neutral").
    void showPuppet();
    /// Marks the robot loaded and runs the ready callback.
    void finishReady();

    std::shared_ptr<data::player::RobotInfo> _info;
    bool _loaded = false;
    std::vector<PendingAnimationRequest> _puppetLoadingAnimationQueue;
    std::shared_ptr<tindrel::animation::puppet::Puppet> _puppet;
    bool _isSwappable = false;
    std::shared_ptr<tindrel::animation::puppet::AnimationComponentMap> _baseComponentMap;
    std::string _animationMarkerName;
    MarkerCallback _animationCallback;
    std::vector<platform::runtime::Value> _animationCallbackArgs;

  private:
    /// Each worn item's asset data for its point, in the order of the attach points.
    std::vector<platform::runtime::Value> equippedAssetData() const;
    void onItemEquipped(platform::display::Event& event);
    void applyItemMap(const tindrel::animation::puppet::AnimationComponentMap& map,
                      const platform::runtime::Value& itemAssetData, const std::function<void()>& completed);
    std::weak_ptr<Robot> weakSelf();

    ReadyCallback _readyCallback;
    std::vector<std::string> _loadFiles;
    bool _started = false;
    bool _listeningForMarkers = false;
    bool _listeningForEquipment = false;
    bool _disposed = false;
};

} // namespace rivetfall::ui::screen::robot
