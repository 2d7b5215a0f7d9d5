#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/MainThreadQueue.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/TimerQueue.hpp"
#include "platform/runtime/UrlLoader.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"

struct SDL_Window;
union SDL_Event;

namespace platform::runtime {

struct ApplicationOptions {
    /// No window: SDL's event subsystem only, nothing is shown.
    bool headless = false;
    /// Advance the clock by exactly 1000 / frameRate ms per main-loop pass, as fast as possible.
    bool fixedStep = false;
    int frameRate = 30;
    int width = 1280;
    int height = 800;
    std::string title = "Rivetfall";
    /// Overrides the application storage folder (SDL's preference path otherwise).
    std::string storageDirectory;
    /// The launch parameters (the command line's own arguments).
    Value launchParameters = Value::map();
};

/// The application runtime shell over SDL2: the window and native stage, activation, the
/// clock and timers, the storage folder, launch parameters and exit. One exists per process,
/// reached through current(); its creator owns it.
class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null.
    static Application* current();

    const ApplicationOptions& options() const { return _options; }
    bool headless() const { return _options.headless; }
    const Clock& clock() const { return *_clock; }
    TimerQueue& timers() { return _timers; }
    NativeStage& nativeStage() { return _stage; }
    /// The URL transfers in flight, pumped once per main-loop pass; also UrlSession::current().
    UrlSession& urlSession() { return *_urlSession; }
    /// Results of background work, drained once per main-loop pass; also MainThreadQueue::current().
    MainThreadQueue& mainThreadQueue() { return _mainThreadQueue; }
    /// The window (made for OpenGL drawing), or null when headless; owned by the application.
    SDL_Window* window() const { return _window; }
    const std::string& storageDirectory() const { return _storageDirectory; }
    const Value& launchParameters() const { return _options.launchParameters; }
    bool isActive() const { return _active; }

    void setActivateHandler(std::function<void()> handler) { _onActivate = std::move(handler); }
    void setDeactivateHandler(std::function<void()> handler) { _onDeactivate = std::move(handler); }
    /// Called for every polled SDL event (pointer input for the display framework), before the
    /// shell's own handling.
    void setEventHandler(std::function<void(const SDL_Event&)> handler) { _onEvent = std::move(handler); }
    /// Called once per display frame with the seconds since the previous frame.
    void setFrameHandler(std::function<void(double)> handler) { _onFrame = std::move(handler); }
    const std::function<void(double)>& frameHandler() const { return _onFrame; }

    /// The sound output whose end-of-pass notices the main loop delivers; shared with the audio manager.
    void setSoundBackend(std::shared_ptr<sound::ISoundBackend> backend) { _soundBackend = std::move(backend); }

    /// Runs the main loop until exit() is called or the window is closed. Returns the exit code.
    int run();
    /// Ends the main loop after the current pass.
    void exit(int code = 0);
    bool exiting() const { return _exiting; }

private:
    void pollEvents();
    void setActive(bool active);

    ApplicationOptions _options;
    std::unique_ptr<Clock> _clock;
    FixedStepClock* _fixedClock = nullptr; // observer into _clock when fixed-step
    TimerQueue _timers;
    NativeStage _stage;
    MainThreadQueue _mainThreadQueue;
    std::unique_ptr<UrlSession> _urlSession;
    SDL_Window* _window = nullptr; // owned; destroyed before SDL shuts down
    std::string _storageDirectory;
    std::function<void()> _onActivate;
    std::function<void()> _onDeactivate;
    std::function<void(double)> _onFrame;
    std::function<void(const SDL_Event&)> _onEvent;
    std::shared_ptr<sound::ISoundBackend> _soundBackend;
    std::int64_t _lastFrame = 0;
    bool _active = true;
    bool _exiting = false;
    int _exitCode = 0;
};

} // namespace platform::runtime
