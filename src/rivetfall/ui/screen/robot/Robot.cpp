/*
 * Turns one robot record into an animated puppet on the screen. startLoading chooses the files,
 * onPuppetDataLoaded builds the puppet from the loaded data, and the puppet's own ready callback
 * leads on to showPuppet and finishReady. Until the puppet object exists, animation requests
 * collect in _puppetLoadingAnimationQueue; from then on they go straight to the puppet. Equipment
 * events from the global bus later change single parts through attachItem and removeItem, while
 * marker callbacks share one armed slot that is emptied before its callback runs.
 */
#include "rivetfall/ui/screen/robot/Robot.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/ContainerComponent.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::ui::screen::robot {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::animation::puppet::AnimationComponentMap;
using tindrel::animation::puppet::AnimationSet;
using tindrel::animation::puppet::ContainerComponent;
using tindrel::animation::puppet::Puppet;
using tindrel::animation::puppet::PuppetData;
using tindrel::core::AssetBundle;
using tindrel::core::AssetManager;
using tindrel::data::StaticDataManager;

namespace {

// A field that is not a string reads as empty. For "componentMapKey" and "componentMapFile" the
// callers take empty as "not given" and skip the lookup or the load.
std::string textOf(const Value& record, const char* key)
{
    const Value value = record.get(key);
    return value.isString() ? value.asString() : std::string();
}

// Maps component keys to part names and drops entries whose name is not a string: {"arm": "arm_a",
// "leg": 3} gives only "arm". Without a component map the result is empty.
std::map<std::string, std::string> componentsOf(const Value& itemAssetData)
{
    std::map<std::string, std::string> names;
    const Value components = itemAssetData.get("componentMapComponents");
    if (components.isMap())
        for (const auto& [key, name] : components.asMap())
            if (name.isString())
                names[key] = name.asString();
    return names;
}

} // namespace

// Construction and loading are separate steps because startLoading needs shared_from_this, which
// works only once a shared_ptr owns the robot; the constructor could not do it.
std::shared_ptr<Robot> Robot::create(std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready)
{
    auto robot = std::make_shared<Robot>(std::move(info), std::move(ready));
    robot->startLoading();
    return robot;
}

Robot::Robot(std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready)
    : _info(std::move(info)), _readyCallback(std::move(ready))
{
}

Robot::~Robot() = default;

std::weak_ptr<Robot> Robot::weakSelf()
{
    return std::static_pointer_cast<Robot>(shared_from_this());
}

int Robot::infoId() const
{
    return _info->id();
}

// A record without a type counts as neutral instead of failing.
int Robot::element() const
{
    return _info->data() ? _info->data()->element() : data::RobotData::ELEMENT_NEUTRAL;
}

// Skips empty attachment points, items without data and asset data that is not a map, so callers
// can read the fields directly. The order of the points carries over to the file list and to the
// order in which compositeComponentMap merges the items.
std::vector<Value> Robot::equippedAssetData() const
{
    std::vector<Value> out;
    for (const auto& point : data::player::RobotInfo::ATTACHMENT_POINTS) {
        const auto item = _info->getEquipment(point);
        if (!item || !item->data())
            continue;
        const Value assetData = item->data()->getAssetDataForAttachmentPoint(point);
        if (assetData.isMap())
            out.push_back(assetData);
    }
    return out;
}

void Robot::startLoading()
{
    if (_started)
        return;
    _started = true;
    tindrel::events::GlobalEventBus::addEventListener(
        events::RivetfallEvents::ITEM_EQUIPPED,
        EventListener::member(std::static_pointer_cast<Robot>(shared_from_this()), &Robot::onItemEquipped));
    _listeningForEquipment = true;

    const auto& type = _info->data();
    if (!type)
        return;
    // A composite file wins when the type names both kinds. Such a robot stays non-swappable, so
    // attachItem and removeItem return at once for it.
    if (!type->compositeAnimationFile().empty()) {
        _isSwappable = false;
        _loadFiles = {type->compositeAnimationFile()};
    } else if (!type->baseAnimationFile().empty()) {
        _isSwappable = true;
        _loadFiles = {type->baseAnimationFile()};
        // The base file stays first and the search drops a map file equal to it: base "a" with map
        // files "a" and "b" loads "a", "b".
        for (const auto& file : allComponentMapFiles())
            if (std::ranges::find(_loadFiles, file) == _loadFiles.end())
                _loadFiles.push_back(file);
    } else {
        // With neither file named nothing is loaded, so the puppet stays null and the ready
        // callback does not run.
        return;
    }
    AssetBundle bundle;
    for (const auto& file : _loadFiles)
        bundle.push(file);
    const std::weak_ptr<Robot> weak = weakSelf();
    // A robot disposed while its files load drops the completion: nothing runs on it then.
    AssetManager::instance().load(this, std::move(bundle), [weak] {
        if (const auto self = weak.lock(); self && !self->_disposed)
            self->onPuppetDataLoaded();
    });
}

// The linear search keeps first-seen order while dropping blanks and repeats: type files "a", "b"
// and item files "b", "", "c" give "a", "b", "c".
std::vector<std::string> Robot::allComponentMapFiles() const
{
    std::vector<std::string> files;
    const auto add = [&files](const std::string& file) {
        if (!file.empty() && std::ranges::find(files, file) == files.end())
            files.push_back(file);
    };
    if (_info->data())
        for (const auto& file : _info->data()->componentMapFilenames())
            add(file);
    for (const Value& assetData : equippedAssetData())
        add(textOf(assetData, "componentMapFile"));
    return files;
}

// Merges the type's maps first and the worn items' maps after them. It reads the record's type
// without a check, so it may run only for a record that has one, as startLoading ensures before it
// loads.
std::shared_ptr<AnimationComponentMap> Robot::compositeComponentMap()
{
    auto& store = StaticDataManager::instance();
    std::shared_ptr<AnimationComponentMap> result;
    for (const auto& key : _info->data()->componentMapKeys()) {
        const auto map = store.getStaticData<AnimationComponentMap>(key);
        if (!map)
            throw platform::runtime::Error("Failed getting static data for [class AnimationComponentMap]: " + key);
        // The first map is copied because the store hands out shared data; merging into it
        // directly would change the map for every other user of that key.
        if (!result)
            result = map->copy();
        else
            result->merge(*map);
    }
    if (!result)
        result = std::make_shared<AnimationComponentMap>();
    // Taken before the items are merged, so it holds the type's parts alone. attachItem draws on
    // it for items that bring no map of their own.
    _baseComponentMap = result->copy();
    for (const Value& assetData : equippedAssetData()) {
        const std::string key = textOf(assetData, "componentMapKey");
        if (key.empty())
            continue;
        const auto map = store.getStaticData<AnimationComponentMap>(key);
        if (!map)
            throw platform::runtime::Error("Failed getting static data for [class AnimationComponentMap]: " + key);
        const auto names = componentsOf(assetData);
        result->merge(*map, &names);
    }
    return result;
}

// A swappable robot is composed here from its animation set and component maps, while a composite
// one uses finished puppet data as stored. A key without data throws, so no puppet is built from
// incomplete data.
void Robot::onPuppetDataLoaded()
{
    auto& store = StaticDataManager::instance();
    const auto& type = _info->data();
    std::shared_ptr<PuppetData> puppetData;
    if (_isSwappable) {
        const auto set = store.getStaticData<AnimationSet>(type->baseAnimationKey());
        if (!set)
            throw platform::runtime::Error("Failed getting static data for [class AnimationSet]: " +
                                           type->baseAnimationKey());
        puppetData = PuppetData::fromData(_info->name(), set, compositeComponentMap());
    } else {
        puppetData = store.getStaticData<PuppetData>(type->compositeAnimationKey());
        if (!puppetData)
            throw platform::runtime::Error("Failed getting static data for [class PuppetData]: " +
                                           type->compositeAnimationKey());
    }
    // The robot owns the puppet and the puppet holds this callback, so capturing the robot
    // strongly would form a cycle that keeps both alive.
    const std::weak_ptr<Robot> weak = weakSelf();
    _puppet = std::make_shared<Puppet>(
        puppetData,
        [weak] {
            if (const auto self = weak.lock(); self && !self->_disposed)
                self->onPuppetReady();
        },
        FRAMES_PER_SECOND);
}

// The puppet is shown and the waiting requests are replayed before the ready callback runs, so an
// animation the callback plays comes after them and replaces them.
void Robot::onPuppetReady()
{
    showPuppet();
    finishReady();
}

void Robot::showPuppet()
{
    addChild(_puppet);
    if (_puppetLoadingAnimationQueue.empty()) {
        _puppet->play(ROBOT_ANIMATION_IDLE_NEUTRAL);
    } else {
        // The requests may add more; replay a snapshot.
        auto pending = std::move(_puppetLoadingAnimationQueue);
        // A moved-from vector has no guaranteed content; clearing it makes sure that requests
        // added from here on start from an empty list.
        _puppetLoadingAnimationQueue.clear();
        for (auto& request : pending) {
            if (request.queue)
                _puppet->queue(request.animation, std::move(request.callbacks), request.forceComplete);
            else
                _puppet->play(request.animation, std::move(request.callbacks), request.forceComplete);
        }
    }
}

// The flag is set first so that the callback already sees loaded() as true. The callback is moved
// out before the call, so it runs at most once and what it captured is released afterwards.
void Robot::finishReady()
{
    _loaded = true;
    if (_readyCallback) {
        auto ready = std::move(_readyCallback);
        _readyCallback = nullptr;
        ready();
    }
}

void Robot::playAnimation(const std::string& anim, Callbacks callbacks, bool forceComplete)
{
    if (_disposed)
        return;
    if (_puppet) {
        _puppet->play(anim, std::move(callbacks), forceComplete);
        return;
    }
    // Playing replaces whatever was asked before, so earlier waiting requests go, along with their
    // callbacks: queue "arrive", play "idle", queue "victory" leaves "idle" and "victory" for the
    // replay.
    _puppetLoadingAnimationQueue.clear();
    _puppetLoadingAnimationQueue.push_back({anim, std::move(callbacks), forceComplete, false});
}

void Robot::queueAnimation(const std::string& anim, Callbacks callbacks, bool forceComplete)
{
    if (_disposed)
        return;
    if (_puppet) {
        _puppet->queue(anim, std::move(callbacks), forceComplete);
        return;
    }
    _puppetLoadingAnimationQueue.push_back({anim, std::move(callbacks), forceComplete, true});
}

void Robot::playAnimation(const std::string& name, bool forceComplete, IAnimatedRobot::Callback onStart,
                          IAnimatedRobot::Callback onEnd)
{
    playAnimation(name, Callbacks{.onStart = std::move(onStart), .onComplete = std::move(onEnd)}, forceComplete);
}

void Robot::queueAnimation(const std::string& name, bool forceComplete, IAnimatedRobot::Callback onStart,
                           IAnimatedRobot::Callback onEnd)
{
    queueAnimation(name, Callbacks{.onStart = std::move(onStart), .onComplete = std::move(onEnd)}, forceComplete);
}

// The lambda takes an argument list, which selects the overload that returns an arming function;
// the trailing call runs that function at once. An empty callback is accepted and does nothing
// when the marker comes.
void Robot::setCallbackOnStart(const std::string& marker, IAnimatedRobot::Callback callback)
{
    setCallbackOnStart(marker, [callback = std::move(callback)](const std::vector<Value>&) {
        if (callback)
            callback();
    })();
}

// Nothing is armed until the returned function runs. It copies the callback and arguments into the
// robot's single slot, so it can be run again. The listening flag keeps one listener on the puppet
// however often it is armed: arming "contact" and then "throw" leaves one listener, waiting for
// "throw".
std::function<void()> Robot::setCallbackOnStart(const std::string& markerName, MarkerCallback callback,
                                                std::vector<Value> args)
{
    const std::weak_ptr<Robot> weak = weakSelf();
    return [weak, markerName, callback = std::move(callback), args = std::move(args)] {
        const auto self = weak.lock();
        if (!self || self->_disposed)
            return;
        self->_animationMarkerName = markerName;
        self->_animationCallback = callback;
        self->_animationCallbackArgs = args;
        if (self->_puppet && !self->_listeningForMarkers) {
            self->_puppet->addEventListener(tindrel::events::Events::PUPPET_MARKER,
                                            EventListener::member(self.get(), &Robot::onAnimationMarker));
            self->_listeningForMarkers = true;
        }
    };
}

// Markers of other names are passed over and leave the listener in place.
void Robot::onAnimationMarker(Event& event)
{
    const Value* name = event.data().find("name");
    if (!name || !name->isString() || name->asString() != _animationMarkerName)
        return;
    if (_puppet)
        _puppet->removeEventListener(tindrel::events::Events::PUPPET_MARKER,
                                     EventListener::member(this, &Robot::onAnimationMarker));
    // The listener and its flag are cleared before the callback runs, so a callback that arms the
    // next marker registers a new listener.
    _listeningForMarkers = false;
    doAnimationCallback();
}

// Empties the slot before the call. Clearing it afterwards would wipe out a marker that the
// callback itself had just armed.
void Robot::doAnimationCallback()
{
    if (!_animationCallback)
        return;
    auto callback = std::move(_animationCallback);
    auto args = std::move(_animationCallbackArgs);
    _animationCallback = nullptr;
    _animationCallbackArgs.clear();
    _animationMarkerName.clear();
    callback(args);
}

// The event reaches robots of other records too, so the record is compared by object identity, not
// by id. An item with data is attached; otherwise the previous item tells which parts to empty.
void Robot::onItemEquipped(Event& event)
{
    if (_disposed)
        return;
    const Value data = event.data();
    const auto bot = data.get("bot");
    if (!bot.isObject() || bot.asObjectRef().get() != static_cast<platform::runtime::Object*>(_info.get()))
        return;
    const std::string point = textOf(data, "point");
    const auto item = data.get("item").asObject<data::player::BotEquipmentInfo>();
    if (item && item->data()) {
        attachItem(item->data()->getAssetDataForAttachmentPoint(point));
        return;
    }
    const auto previous = data.get("previousItem").asObject<data::player::BotEquipmentInfo>();
    if (previous && previous->data())
        removeItem(previous->data()->getAssetDataForAttachmentPoint(point));
}

// Works in up to three steps: load the item's map file, load the files that map requires, then
// apply it. The robot is checked again after each load because it may have been disposed
// meanwhile. An item without a map key takes its named parts from the base map, and `completed`
// then runs before this method returns.
void Robot::attachItem(const Value& itemAssetData, std::function<void()> completed)
{
    if (!_isSwappable || _disposed || !itemAssetData.isMap())
        return;
    const std::string key = textOf(itemAssetData, "componentMapKey");
    if (key.empty()) {
        if (_baseComponentMap)
            applyItemMap(*_baseComponentMap, itemAssetData, completed);
        return;
    }
    const std::weak_ptr<Robot> weak = weakSelf();
    const auto onMapLoaded = [weak, key, itemAssetData, completed] {
        const auto self = weak.lock();
        if (!self || self->_disposed)
            return;
        const auto map = StaticDataManager::instance().getStaticData<AnimationComponentMap>(key);
        if (!map)
            throw platform::runtime::Error("Failed getting static data for [class AnimationComponentMap]: " + key);
        map->loadRequiredFiles(
            [weak, map, itemAssetData, completed] {
                if (const auto robot = weak.lock(); robot && !robot->_disposed)
                    robot->applyItemMap(*map, itemAssetData, completed);
            },
            self.get());
    };
    // Without a file the map must already be in the static data store, so the lookup happens right
    // away and throws if it is not there.
    const std::string file = textOf(itemAssetData, "componentMapFile");
    if (file.empty())
        onMapLoaded();
    else
        AssetManager::instance().load(this, AssetBundle(file), onMapLoaded);
}

void Robot::applyItemMap(const AnimationComponentMap& map, const Value& itemAssetData,
                         const std::function<void()>& completed)
{
    // An item equipped before the puppet exists is composed in when the data files load.
    if (_puppet)
        _puppet->applyComponentMapByMap(map, componentsOf(itemAssetData));
    if (completed)
        completed();
}

// Only the component keys matter here, not the part names: {"arm": "arm_a"} puts an empty
// container at "arm".
void Robot::removeItem(const Value& itemAssetData)
{
    if (!_isSwappable || _disposed || !_puppet || !itemAssetData.isMap())
        return;
    for (const auto& [key, name] : componentsOf(itemAssetData))
        _puppet->replaceComponent(key, std::make_shared<ContainerComponent>());
}

// Call this while a shared_ptr still holds the robot, since removing the equipment listener needs
// shared_from_this. The flag goes up first, so calls that come back during the teardown stop at
// their own checks, and a second dispose does nothing.
void Robot::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_listeningForEquipment)
        tindrel::events::GlobalEventBus::removeEventListener(
            events::RivetfallEvents::ITEM_EQUIPPED,
            EventListener::member(std::static_pointer_cast<Robot>(shared_from_this()), &Robot::onItemEquipped));
    _listeningForEquipment = false;
    // The robot's address is the owner key given to load, so the same pointer withdraws its loads
    // here.
    if (AssetManager::hasInstance())
        AssetManager::instance().unRegisterLoad(this);
    _animationCallback = nullptr;
    _animationCallbackArgs.clear();
    _puppetLoadingAnimationQueue.clear();
    // A puppet not shown yet is no child: dispose it here, which also drops its ready callback.
    if (_puppet && _puppet->parent() != this)
        _puppet->dispose();
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::screen::robot
