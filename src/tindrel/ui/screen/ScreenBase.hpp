#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Quad.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/screen/ITransition.hpp"

namespace tindrel::ui::screen {

/// The base of every screen: the root of a widget tree that lives on one of the screen
/// manager's layers. It adds to the sprite base a modal flag (a backdrop below the layer's
/// screens while this screen is the bottom one), sounds played when it starts to arrive and
/// to leave, and the in- and out-transitions built from its layout item or assigned in code.
///
/// Ownership: the screen owns its widget tree and its two transitions, and disposes them when
/// it is disposed (a layer disposes a screen that is popped or swapped out). The layer that
/// shows it is its parent; the screen knows the layer only by name.
class ScreenBase : public SpriteBase, public ITransition {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.screen";
    static inline const std::string TRANSITION_NEEDS_ARGS = "Screen transition descriptor has no \"args\" list: ";

    using ModalGenerator = std::function<std::shared_ptr<platform::display::Quad>()>;

    ScreenBase();
    ~ScreenBase() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::ScreenBase"; }

    /// Builds this screen's backdrop; by default the screen's own generateModal (the most
    /// derived override). Other code may replace it.
    ModalGenerator modalGenerator;
    /// The layer holding the screen; the screen manager sets it before handing the screen over.
    std::string layerName;
    /// The screen asks for a backdrop while it is the bottom screen of its layer.
    bool isModal = false;
    /// Each transition sound plays only the first time.
    bool playTransitionSoundOnce = true;

    /// Unsubscribes from stage resizes, forgets both transitions, disposes the sprite and then
    /// the transitions.
    void dispose() override;
    /// Subscribes to stage resizes, then the sprite's init.
    void init() override;
    /// Reads the screen's keys ("isModal", "playTransitionSoundOnce", the two sound files, then
    /// "transitionIn" and "transitionOut", built through the object constructor with their
    /// first argument resolved as a target path from this screen), then the sprite's keys.
    /// Throws runtime::Error for a transition descriptor without an "args" list.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Re-runs the size and align passes of the layout that built the screen.
    virtual void onResize(platform::display::Event& event);

    std::shared_ptr<transition::TransitionBase> inTransition() const override { return _inTransition; }
    std::shared_ptr<transition::TransitionBase> outTransition() const override { return _outTransition; }
    /// Code may assign the transitions (the screen then owns them); a replaced one is disposed.
    void setInTransition(std::shared_ptr<transition::TransitionBase> transition);
    void setOutTransition(std::shared_ptr<transition::TransitionBase> transition);

    /// Adds the screen as the parent's top child, aligns it by its layout alignment and plays
    /// the in-sound.
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;
    /// Plays the out-sound.
    void onStartOut() override;
    /// A hook for subclasses; the base does nothing.
    void onInComplete() override;
    /// Leaves the parent, disposing the screen when asked.
    void onOutComplete(bool dispose) override;
    /// A new full-screen quad in the default backdrop colour and alpha.
    virtual std::shared_ptr<platform::display::Quad> generateModal();

    const std::string& inSoundFile() const { return _inSoundFile; }
    void setInSoundFile(std::string path) { _inSoundFile = std::move(path); }
    const std::string& outSoundFile() const { return _outSoundFile; }
    void setOutSoundFile(std::string path) { _outSoundFile = std::move(path); }

  protected:
    std::shared_ptr<transition::TransitionBase> _inTransition;
    std::shared_ptr<transition::TransitionBase> _outTransition;
    std::string _inSoundFile;
    std::string _outSoundFile;
    bool _inSoundPlayed = false;
    bool _outSoundPlayed = false;

  private:
    std::shared_ptr<transition::TransitionBase> buildTransition(const Value& descriptor, const std::string& key);
    /// Plays the sound on the effects group when the sound rule allows it.
    void playTransitionSound(const std::string& path, bool& played);
    platform::display::EventListener resizeListener();
    bool _listensForResize = false;
    bool _resizeListenerWatched = false;
};

} // namespace tindrel::ui::screen
