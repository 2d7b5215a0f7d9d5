#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "support/FakeSoundBackend.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/sound/ISoundLookup.hpp"
#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel::ui::testing {

/// The loaded sounds, as the asset manager would hold them.
class LoadedSounds : public core::sound::ISoundLookup {
  public:
    std::shared_ptr<core::sound::Sound> getSound(const std::string& name) override
    {
        const auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<core::sound::Sound>> loaded;
};

/// A 400 x 300 stage fed by scripted touches through the framework's touch processing, the
/// layout environment with the object constructor, and an audio manager whose sounds
/// "sfx/press.mp3" and "sfx/release.mp3" are loaded. Widgets are built from layout items.
class TouchWorld : public LayoutEnvironment {
  public:
    TouchWorld()
    {
        for (const char* path : {"sfx/press.mp3", "sfx/release.mp3"}) {
            backend->addFile(path, 100);
            sounds->loaded[path] = core::sound::Sound::load(backend, path);
        }
        core::AudioManager::Setup setup;
        setup.backend = backend;
        setup.soundLookup = sounds;
        core::AudioManager::createInstance(setup);
        widget::ButtonBase::setIsMobile(false);
    }
    ~TouchWorld()
    {
        widget::ButtonBase::setIsMobile(false);
        core::AudioManager::destroyInstance();
    }

    /// Builds the item as a layout of its own.
    template <class T> std::shared_ptr<T> build(const std::string& itemJson)
    {
        const std::string name = "built" + std::to_string(++_built);
        storeRoot(name, itemJson);
        return std::dynamic_pointer_cast<T>(core::LayoutManager::instance().createLayout(name));
    }

    /// One scripted touch (id 0) at stage coordinates, processed in one frame.
    void touch(const std::string& phase, double x, double y)
    {
        platform::display::ScriptedTouchSource script({{0, 0, phase, x, y}});
        script.advanceTime(0, touches);
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }
    /// A tap: began and ended at one place.
    void tap(double x, double y)
    {
        touch("began", x, y);
        touch("ended", x, y);
    }

    /// The sounds started so far, by path.
    std::vector<std::string> played() const
    {
        std::vector<std::string> paths;
        for (const auto& pass : backend->started())
            paths.push_back(pass.path);
        return paths;
    }

    /// Counts "triggered" on the button.
    std::shared_ptr<int> countTriggers(platform::display::EventDispatcher& button)
    {
        auto count = std::make_shared<int>(0);
        button.addEventListener(widget::ButtonBase::TRIGGERED,
                                platform::display::EventListener::keyed(this, "count" + std::to_string(++_counters),
                                                                        [count](platform::display::Event&) { ++*count; }));
        return count;
    }

    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(400, 300);
    platform::display::TouchProcessor touches{stage};
    std::shared_ptr<::support::FakeSoundBackend> backend = std::make_shared<::support::FakeSoundBackend>();
    std::shared_ptr<LoadedSounds> sounds = std::make_shared<LoadedSounds>();

  private:
    int _built = 0;
    int _counters = 0;
};

inline const std::string BUTTON = "com.quorvane.tindrel.ui.widget.ButtonBase";
inline const std::string TEXT_BUTTON = "com.quorvane.tindrel.ui.widget.TextButtonBase";

} // namespace tindrel::ui::testing
