#include "tindrel/ui/widget/AnimatedSprite.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/display/Framework.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;
using platform::display::MovieClip;
using platform::display::Texture;
using platform::runtime::Error;

AnimatedSprite::AnimatedSprite() = default;

AnimatedSprite::~AnimatedSprite()
{
    // A sprite dropped without dispose must not leave its clip running on the clock.
    if (!_clip)
        return;
    _clip->removeEventListener(Event::COMPLETE, completeListener());
    if (Framework* framework = Framework::current())
        framework->juggler().remove(_clip.get());
}

EventListener AnimatedSprite::completeListener()
{
    return EventListener::member(this, &AnimatedSprite::onClipComplete);
}

void AnimatedSprite::dismantleClip()
{
    if (!_clip)
        return;
    const auto clip = std::move(_clip);
    _clip.reset();
    clip->removeEventListener(Event::COMPLETE, completeListener());
    if (Framework* framework = Framework::current())
        framework->juggler().remove(clip.get());
    // The clip is the image child: clearing the image removes and disposes it.
    if (SpriteBase::image() == clip)
        clearImage();
    else
        clip->removeFromParent(true);
}

void AnimatedSprite::installClip(std::vector<std::shared_ptr<Texture>> textures)
{
    auto clip = std::make_shared<MovieClip>(std::move(textures), _fps);
    adoptImage(clip);
    _clip = clip;
    // The framework's own clock: the clip plays independently of the game loop and the update walk.
    if (Framework* framework = Framework::current())
        framework->juggler().add(clip);
    if (_onCompleteCallback)
        clip->addEventListener(Event::COMPLETE, completeListener());
}

void AnimatedSprite::setImage(const std::string& firstFrameName)
{
    const auto digits = static_cast<std::size_t>(std::max(0, _numDigitsInFrameIndex));
    if (firstFrameName.size() <= digits)
        return;
    const std::string prefix = firstFrameName.substr(0, firstFrameName.size() - digits);
    IAssetLookup* assets = IAssetLookup::current();
    auto textures = assets ? assets->getTextures(prefix) : std::vector<std::shared_ptr<Texture>>{};
    // A clip without frames would have nothing to show and no length to play.
    if (textures.empty())
        throw Error("AnimatedSprite :: No frames found for [" + prefix + "]");
    dismantleClip();
    installClip(std::move(textures));
}

void AnimatedSprite::setImages(const std::vector<std::shared_ptr<Texture>>& textures)
{
    if (textures.empty())
        throw Error("AnimatedSprite :: No frames given [" + name() + "]");
    dismantleClip();
    installClip(textures);
}

void AnimatedSprite::setFps(int fps)
{
    if (fps <= 0)
        throw Error("AnimatedSprite :: Invalid fps [" + std::to_string(fps) + "]");
    _fps = fps;
    if (_clip)
        _clip->setFps(fps);
}

void AnimatedSprite::play()
{
    if (_clip)
        _clip->play();
}

void AnimatedSprite::pause()
{
    if (_clip)
        _clip->pause();
}

void AnimatedSprite::stop()
{
    if (_clip)
        _clip->stop();
}

void AnimatedSprite::playFromFrame(int frame)
{
    if (!_clip)
        return;
    _clip->setCurrentFrame(frame);
    _clip->play();
}

void AnimatedSprite::stopAtFrame(int frame)
{
    if (!_clip)
        return;
    _clip->setCurrentFrame(frame);
    // Paused rather than stopped, which would go back to the first frame.
    _clip->pause();
}

void AnimatedSprite::setPaused(bool value)
{
    SpriteBase::setPaused(value);
    if (value)
        pause();
    else
        play();
}

void AnimatedSprite::setOnCompleteCallback(CompleteCallback callback)
{
    _onCompleteCallback = std::move(callback);
    if (!_clip)
        return;
    if (_onCompleteCallback)
        _clip->addEventListener(Event::COMPLETE, completeListener());
    else
        _clip->removeEventListener(Event::COMPLETE, completeListener());
}

void AnimatedSprite::onClipComplete(Event&)
{
    // Held for the call: the callback may dispose this sprite.
    const CompleteCallback callback = _onCompleteCallback;
    const Value args = _onCompleteCallbackArgs;
    callback(args);
}

void AnimatedSprite::setupFromLayout(const Value& item)
{
    SpriteBase::setupFromLayout(item);
    if (SpriteBase::image() || !item.has(LayoutUtil::PROP_ASSET_ARRAY))
        return;
    const Value frames = LayoutUtil::getArrayValue(item, LayoutUtil::PROP_ASSET_ARRAY);
    if (!frames.isList())
        return;
    if (frames.size() == 0)
        throw Error("AnimatedSprite :: Empty assetArray on item [" + item.get(LayoutUtil::PROP_ID).toString() + "]");
    // "fps" may be a number or a numeric text; a fraction is cut off.
    const double fps = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_FPS, std::nan(""));
    if (std::isnan(fps)) {
        setFps(LAYOUT_DEFAULT_FPS);
    } else {
        // Range-checked before the conversion: a rate beyond an int has no int to become.
        const double whole = std::trunc(fps);
        if (!(whole >= 1 && whole <= std::numeric_limits<std::int32_t>::max()))
            throw Error("AnimatedSprite :: Invalid fps [" + Value(whole).toString() + "]");
        setFps(static_cast<int>(whole));
    }
    _numDigitsInFrameIndex = LayoutUtil::getIntValue(item, "numDigitsInFrameIndex", _numDigitsInFrameIndex);
    setImage(frames.at(0).toString());
}

void AnimatedSprite::dispose()
{
    if (_clip) {
        _clip->removeEventListener(Event::COMPLETE, completeListener());
        if (Framework* framework = Framework::current())
            framework->juggler().remove(_clip.get());
        _clip.reset();
    }
    SpriteBase::dispose();
}

} // namespace tindrel::ui::widget
