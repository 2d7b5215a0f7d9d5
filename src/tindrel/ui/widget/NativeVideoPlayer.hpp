#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/NativeVideo.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/video/IVideoBackend.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/core/sound/SoundGroup.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/IVideoPlayer.hpp"

namespace tindrel::ui::widget {

/// Plays a local video file through the runtime's video playback and shows it in a native
/// video object on the native overlay, at the player's position and size; the player itself is
/// an invisible placeholder in the display tree. It reports "VIDEO_STARTED", "VIDEO_ERROR" and
/// cue points (CuePointEvent) on itself and calls its completion function at the end.
///
/// A clip with a sound track is heard as it plays: when the stream reports its start, the track
/// the backend decoded is loaded into the audio manager's sound output and played in the
/// player's sound group ("GROUP_SFX" unless the layout's "soundGroup" names another) from the
/// stream's time; it pauses and resumes with the stream and stops when the clip stops, plays
/// again or the player goes. The picture keeps to the game's clock; the sound plays on the
/// output's own.
///
/// The player owns its video backend (made by the backend factory), the native video object
/// while it plays, and its placeholder quad. The backend is advanced on every tick of the game
/// loop, through a pump that the loop shares and that the player cuts off when it goes, so a
/// video plays on while its screen is covered.
class NativeVideoPlayer : public SpriteBase, public IVideoPlayer {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string NO_VIDEO = "The \"video\" attribute must be set in the layout.";
    static inline const std::string NOT_FOUND = "Video stream not found";
    using Backend = platform::runtime::video::IVideoBackend;
    using BackendFactory = std::function<std::shared_ptr<Backend>()>;

    /// Where players get their backends; start-up installs the runtime's. Without one a player
    /// gets a backend on the system clock.
    static void setBackendFactory(BackendFactory factory) { s_backendFactory = std::move(factory); }

    explicit NativeVideoPlayer(std::string path = "", bool loop = false, std::int32_t fps = 24);
    ~NativeVideoPlayer() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::NativeVideoPlayer"; }

    void setOnComplete(std::function<void(IVideoPlayer&)> callback) override { _callback = std::move(callback); }
    void play() override;
    void stop(bool dispose = true) override;
    void pause() override;
    void resume() override;
    void resize() override;

    void setWidth(double value) override;
    void setHeight(double value) override;
    const std::string& endEvent() const { return _endEvent; }
    void setEndEvent(const std::string& value) { _endEvent = value; }
    const std::string& path() const { return _path; }
    bool loop() const { return _loop; }
    std::int32_t fps() const { return _fps; }
    bool videoComplete() const { return _videoComplete; }
    /// The audio manager's group the clip's sound track plays in.
    const std::string& soundGroup() const { return _soundGroup; }
    void setSoundGroup(const std::string& value) { _soundGroup = value; }
    /// The clip's sound track while it plays, or null.
    const std::shared_ptr<core::sound::Sound>& soundTrack() const { return _soundTrack; }
    const std::shared_ptr<Backend>& backend() const { return _backend; }
    const std::shared_ptr<platform::display::NativeVideo>& video() const { return _video; }

    void dispose() override;
    /// Reads "video" (throws runtime::Error NO_VIDEO when empty), "loop", "fps", "soundGroup",
    /// "width" and "height", then the sprite base's keys without an image.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    /// Advances the backend, hands the due picture to the video and reports what came; the
    /// game loop calls it once per tick.
    void pumpBackend();
    /// Puts the pump on the running game loop, once; a player made before the loop runs is put
    /// there when it is played.
    void addPumpToGameLoop();
    /// The clip's file: the asset path cleaned, and a relative one found in the content folder.
    std::string playablePath() const;
    void onStatus(const platform::runtime::video::VideoNotice& notice);
    void onCuePoint(const platform::runtime::video::CuePoint& cue);
    /// Starts the stream once connected.
    virtual void startPlayback();
    virtual void showPicture();
    /// Plays the clip's sound track, if it has one, from the stream's time.
    void startSoundTrack();
    void stopSoundTrack();
    void listen();

    std::string _path;
    bool _loop = false;
    std::int32_t _fps = 24;
    std::shared_ptr<Backend> _backend;
    std::shared_ptr<platform::display::NativeVideo> _video;
    std::function<void(IVideoPlayer&)> _callback;
    std::shared_ptr<platform::display::Quad> _quad;
    bool _connected = false;
    bool _playOnConnected = false;
    std::string _endEvent;
    bool _videoComplete = false;
    /// play() has made the picture's surface: pause and resume act from then on.
    bool _hasVideo = false;
    std::uint64_t _shownSerial = 0;
    std::string _soundGroup = core::AudioManager::GROUP_SFX;
    std::shared_ptr<core::sound::Sound> _soundTrack;
    /// The group _soundTrack plays in; the audio manager owns it.
    std::weak_ptr<core::sound::SoundGroup> _soundTrackGroup;

  private:
    class Pump;
    std::shared_ptr<Pump> _pump;
    bool _pumpOnGameLoop = false;
    static inline BackendFactory s_backendFactory;
};

} // namespace tindrel::ui::widget
