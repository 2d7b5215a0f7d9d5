#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Callback.hpp"
#include "tindrel/animation/puppet/ComponentBuilder.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/animation/puppet/Puppeteer.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::animation::puppet {

/// What a caller of play and queue may be told about its request; any member may be empty.
struct AnimationCallbacks {
    std::function<void()> onStart = {};
    std::function<void()> onLoop = {};
    std::function<void()> onHold = {};
    std::function<void()> onComplete = {};
};

/// A character shown from a puppet data: one part per component key of its map, built once
/// the map's files are loaded, moved by the current animation at the puppet's own frame rate.
/// Requests to play animations wait in a queue; with nothing queued the current animation
/// loops. Hold markers stop the playback, event markers and the starts, loops and ends of
/// animations are dispatched on the puppet ("PUPPET_STARTED_ANIMATION",
/// "PUPPET_COMPLETED_ANIMATION", "PUPPET_COMPLETED_ANIMATION_LOOP" with `animationName`;
/// "PUPPET_MARKER" with `name`).
///
/// Ownership: the puppet owns its parts (as children, or held apart while the current animation
/// does not move them) and its puppeteer; it shares its data and the animations with the store.
/// The ready callback is run from the game loop at the start of a later tick and is dropped
/// when the puppet is disposed.
class Puppet : public ui::SpriteBase {
public:
    static constexpr double DEFAULT_FRAMES_PER_SECOND = 30;
    static constexpr double HOLD_INDEFINITE = -1;

    explicit Puppet(std::shared_ptr<PuppetData> data, std::function<void()> readyCallback = {},
                    double framesPerSecond = DEFAULT_FRAMES_PER_SECOND);
    ~Puppet() override;

    /// Empties the queue and starts this request at once (once ready): the current request
    /// completes without its onComplete.
    void play(const std::string& name, AnimationCallbacks callbacks = {}, bool forceComplete = false);
    /// Starts the request when the current animation reaches its frame count.
    void queue(const std::string& name, AnimationCallbacks callbacks = {}, bool forceComplete = false);

    /// The name of the animation shown (animation 0's for a request of an unknown name), or none.
    std::optional<std::string> currentAnimation() const;
    bool puppetReady() const { return _ready; }
    /// The whole part of the playback position.
    int frame() const;
    /// The playback position in frames.
    double exactFrame() const { return _frame; }
    void setFrame(double frame) { _frame = frame; }
    double framesPerSecond() const { return _framesPerSecond; }
    double hold() const { return _hold; }

    /// Places the part under the key (null removes and disposes the key's part).
    void replaceComponent(const std::string& componentKey, std::shared_ptr<IComponent> component);
    /// The part under the key, or null.
    std::shared_ptr<IComponent> getComponent(const std::string& componentKey) const;
    /// Builds and places the part of every key of the map; keys the map gives no definition
    /// keep their parts.
    void applyComponentMap(const AnimationComponentMap& map);
    /// Builds and places, for each key, the definition of the given name from the map; names the
    /// map does not define leave their keys as they were.
    void applyComponentMapByMap(const AnimationComponentMap& map, const std::map<std::string, std::string>& names);
    /// Gives the current parts their keyframes for the frame and sorts the children by layer.
    void syncComponentsWithAnimation();
    /// Moves the guide of that name in every animation of the puppet (shared with every puppet
    /// of the same set): the start first, then the end.
    void moveGuidePoints(const std::string& guideName, std::optional<platform::display::Point> start,
                         std::optional<platform::display::Point> end);

    const std::optional<std::string>& debugAnimation() const { return _debugAnimation; }
    /// Remembers the name and plays it; while set, every selection selects it instead.
    void setDebugAnimation(std::optional<std::string> name);
    int debugFrame() const { return _debugFrame; }
    void setDebugFrame(int frame) { _debugFrame = frame; }

    const std::shared_ptr<PuppetData>& puppetData() const { return _data; }
    const IPuppeteer* puppeteer() const { return _puppeteer.get(); }

    void onUpdateAfterChildren(double deltaTime) override;
    void dispose() override;

protected:
    /// One step of playback by elapsed milliseconds.
    virtual void updateAnimationForTime(double elapsed);

private:
    struct Request {
        int index = 0;
        AnimationCallbacks callbacks;
        bool forceComplete = false;
        std::optional<std::string> name;
    };

    void setUpComponents();
    void nextAnimation();
    void selectAnimation(int index, bool changed);
    bool queuedOrForced() const;
    void dispatchAnimationEvent(const std::string& type, const std::optional<std::string>& name);
    void runReadyCallback();
    platform::runtime::Function readyFunction();

    std::unique_ptr<Puppeteer> _puppeteer = std::make_unique<Puppeteer>();
    std::shared_ptr<PuppetData> _data;
    std::map<std::string, std::shared_ptr<IComponent>> _mappedComponents;
    std::vector<std::shared_ptr<IComponent>> _allComponents;
    std::deque<Request> _animationQueue;
    std::optional<Request> _currentRequest;
    bool _completionReported = false;
    bool _onCompleteCalled = false;
    std::shared_ptr<const Animation> _currentAnimationData;
    int _currentFrameCount = 0;
    bool _animationSelected = false;
    double _hold = 0;
    bool _ready = false;
    std::function<void()> _readyCallback;
    bool _readyQueued = false;
    bool _playbackRequestedBeforeReady = false;
    std::vector<IComponent*> _currentComponents;
    double _framesPerSecond;
    std::optional<std::string> _debugAnimation;
    int _debugFrame = -1;
    double _frame = 0;
    bool _disposed = false;
    ComponentBuilder _builder;
    // Watched by the load completion and the ready callback, which may arrive after disposal.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tindrel::animation::puppet
