/*
 * Sets up SDL, the clock and the per-process services, then drives everything from one loop on the
 * thread that calls run. A pass polls events, steps a fixed clock, fires timers, delivers network,
 * background and sound results, and then gives the frame handler its turn if a frame is due.
 * Ending is cooperative: exit only sets a flag, which the loop tests between these stages. The
 * constructor publishes the current session, queue and application, and the destructor withdraws
 * them before SDL shuts down.
 */
#include "platform/runtime/Application.hpp"

#include <SDL2/SDL.h>
#include <chrono>
#include <filesystem>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/FramePacer.hpp"
#include "platform/runtime/System.hpp"
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime {

namespace {

Application* g_current = nullptr;

std::unique_ptr<Clock> makeClock(const ApplicationOptions& options)
{
    // At 30 frames a second a step is 1000 / 30, about 33.33 ms; the division is in floating point
    // so the fraction is not lost before it reaches the clock.
    if (options.fixedStep)
        return std::make_unique<FixedStepClock>(1000.0 / options.frameRate);
    return std::make_unique<SystemClock>();
}

std::string prefPath()
{
    char* path = SDL_GetPrefPath("rivetfall", "Rivetfall");
    if (!path)
        throw Error(std::string("No application storage folder: ") + SDL_GetError());
    std::string out(path);
    // SDL allocated the string, so it has to be released with SDL_free after the copy.
    SDL_free(path);
    return out;
}

} // namespace

// The clock is built from the member because the parameter has been moved from by then. The timers
// keep to this clock, so it is declared ahead of them and outlives them.
Application::Application(ApplicationOptions options)
    : _options(std::move(options)), _clock(makeClock(_options)), _timers(*_clock),
      _stage(_options.width, _options.height)
{
    // Throwing here leaves the running application registered, since the destructor does not run
    // for an object whose constructor threw.
    if (g_current)
        throw Error("An application is already running");
    // The unchecked cast holds because makeClock returns a FixedStepClock exactly when this option
    // is set.
    if (_options.fixedStep)
        _fixedClock = static_cast<FixedStepClock*>(_clock.get());
    System::keepFreedMemory();

    if (_options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // An audio driver named in the environment is left to apply, even without a window.
        if (!SDL_getenv("SDL_AUDIODRIVER"))
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_EVENTS) != 0)
            throw Error(std::string("SDL could not start: ") + SDL_GetError());
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw Error(std::string("SDL could not start: ") + SDL_GetError());
        _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   _options.width, _options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            // The message is copied before SDL_Quit, which may discard it. SDL is shut down here
            // because the destructor will not run after the throw.
            const std::string why = SDL_GetError();
            SDL_Quit();
            throw Error("No window could be opened: " + why);
        }
    }

    if (!_options.storageDirectory.empty()) {
        std::filesystem::create_directories(_options.storageDirectory);
        _storageDirectory = std::filesystem::path(_options.storageDirectory).string();
        // The folder ends in a slash so that a file name can be appended directly: saves becomes
        // saves/.
        if (!_storageDirectory.empty() && _storageDirectory.back() != '/')
            _storageDirectory += '/';
    } else {
        _storageDirectory = prefPath();
    }
    _urlSession = std::make_unique<UrlSession>();
    UrlSession::setCurrent(_urlSession.get());
    MainThreadQueue::setCurrent(&_mainThreadQueue);
    // Set last, so current() stays null if an earlier step throws.
    g_current = this;
}

Application::~Application()
{
    _soundBackend.reset(); // the sound output closes its device before SDL shuts down
    // Withdrawn only if it is still this application's session, so a replacement set by someone
    // else is kept. This comes before the reset so that current() does not name a destroyed
    // session.
    if (UrlSession::current() == _urlSession.get())
        UrlSession::setCurrent(nullptr);
    _urlSession.reset();
    if (MainThreadQueue::current() == &_mainThreadQueue)
        MainThreadQueue::setCurrent(nullptr);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_Quit();
    g_current = nullptr;
}

Application* Application::current()
{
    return g_current;
}

void Application::exit(int code)
{
    _exiting = true;
    _exitCode = code;
}

void Application::setActive(bool active)
{
    // Minimizing can bring both a focus loss and a minimize event; the handler runs for the first
    // one only.
    if (active == _active)
        return;
    // Stored before the handler runs, so isActive() already gives the new state inside it.
    _active = active;
    const auto& handler = active ? _onActivate : _onDeactivate;
    if (handler)
        UncaughtErrors::guard([&] { handler(); });
}

void Application::pollEvents()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (_onEvent)
            UncaughtErrors::guard([&] { _onEvent(ev); });
        switch (ev.type) {
        case SDL_QUIT: exit(0); break;
        case SDL_APP_WILLENTERBACKGROUND: setActive(false); break;
        case SDL_APP_DIDENTERFOREGROUND: setActive(true); break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UncaughtErrors::guard([&] {
                    _stage.setFullScreenSize(ev.window.data1, ev.window.data2);
                    _stage.resize(ev.window.data1, ev.window.data2);
                });
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: setActive(false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: setActive(true); break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

int Application::run()
{
    using Steady = std::chrono::steady_clock;
    const auto steadyMicros = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
    };
    // Frames fall due on the steady clock to the microsecond; the game's clock, in whole
    // milliseconds, still measures the time a frame hands on.
    FramePacer pacer(_options.frameRate);
    pacer.start(steadyMicros());
    _lastFrame = _clock->millis();
    while (!_exiting) {
        pollEvents();
        if (_exiting)
            break;
        // A fixed clock moves here only, once a pass, so timers and the frame handler of one pass
        // see the same time.
        if (_fixedClock)
            _fixedClock->step();
        _timers.pump();
        // Network replies and background results arrive between ticks, never inside one.
        _urlSession->pump();
        _mainThreadQueue.drain();
        if (_soundBackend)
            _soundBackend->pump(); // each notice runs inside the uncaught-error boundary
        // A timer or a delivered result may have called exit; no further frame is run then.
        if (_exiting)
            break;
        // On a fixed clock every pass is a frame and the pacer is not asked. The pacer is not
        // asked without a frame handler either.
        if (_onFrame && (_fixedClock || pacer.takeFrame(steadyMicros()))) {
            const std::int64_t now = _clock->millis();
            // Measured from the last frame handed on, not the last pass: frames at 1000 and 1040
            // ms give 0.04 seconds.
            const double passed = static_cast<double>(now - _lastFrame) / 1000.0;
            _lastFrame = now;
            UncaughtErrors::guard([&] { _onFrame(passed); });
        }
        if (!_fixedClock) {
            // Sleep until the next frame or timer is due, at most 50 ms (events are polled
            // at least that often), or until work is posted to the main thread: a file read
            // that a loader queued (it queues the next one as it ends) runs at once rather
            // than one a frame, while the frames still come when they are due.
            const std::int64_t nowMicros = steadyMicros();
            std::int64_t wake = _onFrame ? pacer.nextDueMicros() : nowMicros + 50'000;
            // Timers are due in clock milliseconds and the wait is in steady microseconds, so only
            // the remaining time is carried over: a timer 12 ms away gives now + 12000. An overdue
            // one gives a time in the past, and the wait is skipped.
            if (const auto due = _timers.nextDue())
                wake = std::min(wake, nowMicros + (*due - _clock->millis()) * 1000);
            wake = std::min(wake, nowMicros + 50'000);
            if (wake > nowMicros)
                _mainThreadQueue.waitForWorkUntil(Steady::time_point(std::chrono::microseconds(wake)));
        }
    }
    return _exitCode;
}

} // namespace platform::runtime
