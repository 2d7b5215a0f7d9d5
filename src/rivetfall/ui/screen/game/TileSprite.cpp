/*
 * Draws one board tile and plays its falls, pulses, conversion and removal, reading the tile's
 * state without writing to it. A refresh compares the tile with the values last drawn and rebuilds
 * just the parts that differ, so it has to run after the tile changes for the change to show.
 * Movement and pulse tweens run on the sprite itself, while scores, smoke, blasts and roll-over
 * images go on a shared effects layer. A removal is one-way: it sets a flag that stops further
 * refreshes and ends with the sprite leaving its parent.
 */
#include "rivetfall/ui/screen/game/TileSprite.hpp"

#include <cmath>
#include <numbers>

#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/widget/TextEffect.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::game {

using platform::display::Tween;
using platform::runtime::Function;
using rivetfall::game::board::GameTile;
using rivetfall::game::meters::PowerUpTypes;
using tindrel::animation::particle::ParticleSystem;
using tindrel::ui::widget::AnimatedSprite;

namespace {

constexpr double PI = std::numbers::pi;

// Gives null when the prefix has no frames, so callers must test the result before placing it. The
// images are set before the pivot because the pivot is half of the clip's size.
std::shared_ptr<AnimatedSprite> clipOf(const std::string& prefix, int fps)
{
    const auto textures = BoardAssets::frames(prefix);
    if (textures.empty())
        return nullptr;
    auto clip = std::make_shared<AnimatedSprite>();
    clip->setImages(textures);
    clip->setFps(fps);
    clip->setPivotX(clip->width() / 2);
    clip->setPivotY(clip->height() / 2);
    clip->play();
    return clip;
}

// Puts the middle of the image at the given point whatever the image's size, so art larger than
// the tile overhangs equally on both sides.
void centreOn(tindrel::ui::SpriteBase& image, double x, double y)
{
    image.setPivotX(image.width() / 2);
    image.setPivotY(image.height() / 2);
    image.setX(x);
    image.setY(y);
}

} // namespace

// The radius is read through the member because the parameter has already been moved from. The
// background goes in before the refresh, so the refresh can stack the tile's images above it.
TileSprite::TileSprite(std::shared_ptr<GameTile> tile, const std::shared_ptr<SpriteBase>& effectsLayer,
                       std::uint32_t scoreColor)
    : _tile(std::move(tile)), _effectsLayer(effectsLayer), _scoreColor(scoreColor), _radius(_tile->radius())
{
    setSnapToPixels(false);
    setBackground(NORMAL_BG);
    setX(_tile->x());
    setY(_tile->y());
    refresh();
}

// Hands the tween to this sprite's own animatables at once; callers set its properties, delay and
// callbacks afterwards on the returned pointer.
std::shared_ptr<Tween> TileSprite::tween(const std::shared_ptr<platform::runtime::Object>& target, double time,
                                         const std::string& transition)
{
    auto t = std::make_shared<Tween>(target, time, transition);
    addAnimatable(t);
    return t;
}

// An empty or unknown texture name yields null rather than a blank image, and callers treat a null
// image as a part the tile does not have.
std::shared_ptr<tindrel::ui::SpriteBase> TileSprite::makeImage(const std::string& texture) const
{
    if (texture.empty() || !BoardAssets::hasTexture(texture))
        return nullptr;
    auto image = std::make_shared<SpriteBase>();
    image->setSnapToPixels(false);
    image->setImage(texture);
    return image;
}

// The old background is removed even when the new texture is missing, which leaves the tile with
// no background. Index 0 keeps the background under the tile images.
void TileSprite::setBackground(const std::string& texture)
{
    if (_bgImage)
        _bgImage->removeFromParent(true);
    _animatedBg = false;
    _bgImage = makeImage(texture);
    if (_bgImage) {
        // The well is a little larger than the tile: centred on the tile.
        centreOn(*_bgImage, _radius, _radius);
        addChildAt(_bgImage, 0);
    }
}

// The animated flag is true only if the clip was really made. While it is set, showState neither
// hides nor replaces the background, so a state change cannot cut a break or coin clip short.
void TileSprite::setAnimatedBg(const std::string& prefix, int fps)
{
    if (_bgImage)
        _bgImage->removeFromParent(true);
    _bgImage = clipOf(prefix, fps);
    _animatedBg = static_cast<bool>(_bgImage);
    if (_bgImage) {
        _bgImage->setX(_radius);
        _bgImage->setY(_radius);
        addChildAt(_bgImage, 0);
    }
}

// Rebuilds both looks of the tile, plain and lit, for its present kind. They lie directly above
// the background, plain first: with a background they take child indexes 1 and 2, without one 0
// and 1, so ice, arrow and overlay stay on top.
void TileSprite::setTextures()
{
    const auto plain = GameTile::getTextureName(_tile->type(), _tile->element(), _tile->powerUpType(),
                                                                  false, _tile->column(), _tile->row());
    const auto lit = GameTile::getTextureName(_tile->type(), _tile->element(), _tile->powerUpType(),
                                                                true, _tile->column(), _tile->row());
    const int index = _bgImage && _bgImage->parent() == this ? 1 : 0;
    for (auto* image : {&_deselectedTileImage, &_selectedTileImage})
        if (*image) {
            (*image)->removeFromParent(true);
            image->reset();
        }
    _deselectedTileImage = makeImage(plain);
    if (_deselectedTileImage) {
        centreOn(*_deselectedTileImage, _radius, _radius);
        addChildAt(_deselectedTileImage, index);
    }
    _selectedTileImage = makeImage(lit);
    if (_selectedTileImage) {
        centreOn(*_selectedTileImage, _radius, _radius);
        _selectedTileImage->setVisible(false);
        addChildAt(_selectedTileImage, _deselectedTileImage ? index + 1 : index);
    }
    // No real state is -1 here, so the next check in refresh is bound to differ and applies
    // visibility and tint to the fresh images.
    _shownState = -1;
}

// The order matters. The kind is compared first because setTextures resets the shown state and
// showOverlay clears the shown strength, and the later checks then fill both in again. Calling it
// with nothing changed does no work beyond the comparisons.
void TileSprite::refresh()
{
    if (_removing)
        return;
    if (_tile->type() != _shownType || _tile->element() != _shownElement || _tile->powerUpType() != _shownPowerUp) {
        _shownType = _tile->type();
        _shownElement = _tile->element();
        _shownPowerUp = _tile->powerUpType();
        setTextures();
        showOverlay();
    }
    if (_tile->state() != _shownState)
        showState(_tile->state());
    if (_tile->locked() != _shownLocked)
        showLock(_tile->locked());
    if (_tile->chainReactionType() != _shownArrow)
        showArrow(_tile->chainReactionType());
    // A new arrow already has the right angle, because showArrow records the override as it builds
    // it. This branch therefore turns only an arrow that was on show before the override changed.
    if (_chainReactImage && _tile->overrideChainReactionType() != _shownOverride) {
        _shownOverride = _tile->overrideChainReactionType();
        auto turn = std::make_shared<Tween>(_chainReactImage, 0.25);
        turn->animate("rotation", _shownOverride == GameTile::REACTION_TYPE_VERTICAL ? PI / 2 : 0.0);
        addAnimatable(turn);
    }
    if (_strengthText) {
        const std::string text = _tile->strengthText();
        if (text != _shownStrength) {
            _shownStrength = text;
            _strengthText->setText(text);
        }
    }
}

// The lit image replaces the plain one while the tile is selected, but the plain one stays visible
// if there is no lit texture, so the tile does not vanish. Leaving the selected state also stops
// the pulse, which acts on the lit image.
void TileSprite::showState(int state)
{
    const int was = _shownState;
    _shownState = state;
    const bool selected = state == GameTile::TILE_STATE_SELECTED;
    if (_selectedTileImage) {
        _selectedTileImage->setVisible(selected);
        if (!selected) {
            stopPulse();
        } else if (was != GameTile::TILE_STATE_SELECTED) {
            _selectedTileImage->setRotation(0);
            _selectedTileImage->setScaleX(1);
            _selectedTileImage->setScaleY(1);
        }
    }
    if (_deselectedTileImage)
        _deselectedTileImage->setVisible(!selected || !_selectedTileImage);
    if (_bgImage && !_animatedBg)
        _bgImage->setVisible(!selected);
    // The tint multiplies the image's colours: 0x80 in each channel gives about half brightness
    // for a dimmed tile, and full white leaves the art as it is.
    const std::uint32_t tint = state == GameTile::TILE_STATE_DIMMED ? 0xFF808080u : 0xFFFFFFFFu;
    for (const auto& image : {_deselectedTileImage, _lockImage})
        if (image)
            image->setColorMultiplier(tint);
    if (state == GameTile::TILE_STATE_HIGHLIGHTED && !_animatedBg)
        setBackground(CHAIN_REACTION_BG);
    else if (was == GameTile::TILE_STATE_HIGHLIGHTED && !_animatedBg)
        setBackground(NORMAL_BG);
    if (state == GameTile::TILE_STATE_NORMAL)
        removeChainReactPreview();
    setOverlayParticleSystem(state == GameTile::TILE_STATE_HIGHLIGHTED);
}

// Locking again while ice is present just puts the whole ice texture back, which also undoes a
// broken look left by unlockPreview. Unlocking without ice has nothing to thaw and shows no smoke.
void TileSprite::showLock(bool locked)
{
    _shownLocked = locked;
    if (locked) {
        if (!_lockImage) {
            _lockImage = makeImage(ICE);
            if (_lockImage) {
                centreOn(*_lockImage, _radius, _radius);
                addChild(_lockImage);
            }
        } else {
            _lockImage->setImage(ICE);
        }
        return;
    }
    // Thawing: smoke on the effects layer and the ice gone.
    if (_lockImage) {
        if (const auto layer = effectsLayer()) {
            auto smoke = std::make_shared<ParticleSystem>(SMOKE);
            const Point at = centreOnLayer();
            smoke->setX(at.x);
            smoke->setY(at.y);
            layer->addChild(smoke);
            smoke->start(0.75);
        }
        _lockImage->removeFromParent(true);
        _lockImage.reset();
    }
}

// Swaps only the picture; the lock itself is unchanged. The image is centred again because its
// pivot comes from the size of the texture it had before.
void TileSprite::unlockPreview(bool show)
{
    if (!_lockImage)
        return;
    _lockImage->setImage(show ? ICE_BROKEN : ICE);
    centreOn(*_lockImage, _radius, _radius);
}

// Any earlier arrow is dropped first, so an invalid direction simply leaves the tile without one.
// The angle is set outright here, a quarter turn for vertical, with no tween.
void TileSprite::showArrow(int direction)
{
    _shownArrow = direction;
    if (_chainReactImage) {
        _chainReactImage->removeFromParent(true);
        _chainReactImage.reset();
    }
    if (direction == GameTile::REACTION_TYPE_INVALID)
        return;
    _chainReactImage = clipOf(ARROW_FRAMES, 16);
    if (!_chainReactImage)
        return;
    _chainReactImage->setX(_radius);
    _chainReactImage->setY(_radius);
    _shownOverride = _tile->overrideChainReactionType();
    _chainReactImage->setRotation(_shownOverride == GameTile::REACTION_TYPE_VERTICAL ? PI / 2 : 0.0);
    // The arrow takes the overlay's index, which pushes the overlay up by one and keeps the
    // strength number readable above it. Without an overlay the arrow goes on top.
    const int index = _strengthOverlay ? getChildIndex(_strengthOverlay.get()) : -1;
    if (index >= 0)
        addChildAt(_chainReactImage, index);
    else
        addChild(_chainReactImage);
}

// Only bomb power-ups carry a strength number. The text field belongs to the overlay's layout, so
// both are released together, and clearing the shown strength lets refresh write the number into
// the new field.
void TileSprite::showOverlay()
{
    if (_strengthOverlay) {
        _strengthOverlay->removeFromParent(true);
        _strengthOverlay.reset();
        _strengthText.reset();
    }
    if (!_tile->isPowerUp() || !PowerUpTypes::isBombType(_tile->powerUpType()))
        return;
    _strengthOverlay = BoardAssets::createLayout<SpriteBase>(BOMB_OVERLAY_LAYOUT);
    if (!_strengthOverlay)
        return;
    _strengthText = _strengthOverlay->getLayoutItem<tindrel::ui::widget::TextField>("strengthText");
    _shownStrength.clear();
    addChild(_strengthOverlay);
}

// Removes the running glow before deciding on a new one, so repeated calls cannot stack glows.
// Tiles that are not fusion tiles end up with none even when one is asked for.
void TileSprite::setOverlayParticleSystem(bool add)
{
    if (_particleSystem) {
        _particleSystem->removeFromParent(true);
        _particleSystem.reset();
    }
    if (!add || _tile->type() != GameTile::TILE_TYPE_FUSION)
        return;
    _particleSystem = std::make_shared<ParticleSystem>(FUSION_GLOW);
    _particleSystem->setX(_radius);
    _particleSystem->setY(_radius);
    addChild(_particleSystem);
    _particleSystem->start();
}

// Falls at a constant rate, so the time grows with the distance: twice the height takes twice as
// long. Without a start height it falls from where it is now. The result is the delay plus the
// fall and leaves out the bounce that follows; a closed tile is placed at once and returns 0.
double TileSprite::drop(std::optional<double> fromY, double toY, double delay, const std::string& transition)
{
    if (_tile->type() == GameTile::TILE_TYPE_CLOSED) {
        stopMove();
        setY(toY);
        return 0.0;
    }
    stopMove();
    if (fromY)
        setY(*fromY);
    const double fallTime = (toY - y()) / DROP_RATE;
    _moveTween = tween(shared_from_this(), fallTime, transition);
    _moveTween->setDelay(delay);
    _moveTween->animate("y", toY);
    _moveTween->setOnComplete(Function::keyed(this, "bounce", [this] { bounce(); }));
    return fallTime + delay;
}

void TileSprite::bounce()
{
    removeAnimatable(_moveTween.get());
    // Cosmetic: the height follows the tile's cell, so a replay bounces the same.
    const double lift = 2.0 + std::fmod(std::abs(_tile->column() * 7.0 + _tile->row() * 3.0), 20.0) / 10.0;
    _moveTween = tween(shared_from_this(), BOUNCE_TIME, "easeOut");
    _moveTween->animate("y", y() - lift);
    // The second pass runs in reverse, bringing the tile back to the height it landed on.
    _moveTween->setRepeatCount(2);
    _moveTween->setReverse(true);
    _moveTween->setOnComplete(Function::keyed(this, "dropComplete", [this] { onDropComplete(); }));
}

void TileSprite::onDropComplete()
{
    stopMove();
    refresh();
}

void TileSprite::stopMove()
{
    if (_moveTween) {
        removeAnimatable(_moveTween.get());
        _moveTween.reset();
    }
}

// Taking the pivot off keeps the fallback right both before and after startRemovalTween. With
// radius 40 and x 120 it gives 120 - 0 + 40 = 160; once the pivot is 40 and x is 160 it gives 160
// - 40 + 40 = 160 again.
TileSprite::Point TileSprite::centreOnLayer() const
{
    const auto layer = effectsLayer();
    const Point centre{_radius, _radius};
    if (!layer || !parent())
        return {x() - pivotX() + _radius, y() - pivotY() + _radius};
    // Through the stage: the tile's own space to the layer's.
    const Point global = localToGlobal(centre);
    return layer->globalToLocal(global);
}

// The first call wins and later ones are ignored. A score of 0 is still shown as "+0", while -1
// shows none. The score comes before the removal effect because showScore assumes an unshifted
// corner, and startRemovalTween moves x and y. An unknown effect name breaks the tile apart.
void TileSprite::remove(double delay, const std::string& removalEffectName, int score)
{
    if (_removing)
        return;
    _removing = true;
    stopPulse();
    removeChainReactPreview();
    setOverlayParticleSystem(false);
    if (score > -1)
        showScore(delay, score, removalEffectName == "coin");
    if (removalEffectName == "coin") {
        coinRemoval(delay);
    } else if (removalEffectName == "chainReaction") {
        coinRemoval(delay);
        activateChainReactionEffect(delay);
    } else if (removalEffectName == "failedAttack") {
        failRemoval(delay);
    } else {
        breakApart(delay);
    }
}

void TileSprite::showScore(double delay, int score, bool coin)
{
    const std::weak_ptr<SpriteBase> layerRef = _effectsLayer;
    // The stage point is worked out now, and only its conversion to the layer's space waits for
    // the delay. A coin score hangs from the tile's corner with no pivot; other scores sit on the
    // centre with a pivot of one radius, so they scale around the tile's middle.
    const double r = _radius;
    // Placed when it shows, at the tile's place then; on the effects layer, so it outlives the tile.
    const Point at = Point{x() + (coin ? 0.0 : r), y() + (coin ? 0.0 : r)};
    const auto parentSprite = parent();
    const Point global = parentSprite ? parentSprite->localToGlobal(at) : at;
    const std::uint32_t color = _scoreColor;
    auto show = [layerRef, global, score, coin, r, color] {
        const auto layer = layerRef.lock();
        if (!layer)
            return;
        auto text = BoardAssets::createLayout<widget::TextEffect>(SCORE_LAYOUT);
        if (!text)
            return;
        if (!coin) {
            text->setPivotX(r);
            text->setPivotY(r);
        }
        const Point local = layer->globalToLocal(global);
        text->setX(local.x);
        text->setY(local.y);
        text->setText("+" + std::to_string(score));
        text->setTextColor(color);
        text->activate(*layer, -1, true, {}, false);
    };
    // The layer is the owner in the key for every tile that uses it, so the tile's address is
    // added to tell their pending scores apart.
    if (const auto layer = effectsLayer())
        layer->delayCall(delay, Function::keyed(layer.get(), "score" + std::to_string(reinterpret_cast<std::uintptr_t>(this)), show));
}

// Moves the pivot to the centre so that shrinking closes in on the middle, and shifts the position
// by the same amount so nothing jumps: with radius 40, x 120 becomes 160 and the left edge stays
// at 120. Any fall is cancelled, since it would go on driving y.
void TileSprite::startRemovalTween(double delay)
{
    setPivotX(_radius);
    setPivotY(_radius);
    setX(x() + _radius);
    setY(y() + _radius);
    stopMove();
    _moveTween = tween(shared_from_this(), REMOVE_TIME, "easeInBack");
    _moveTween->setDelay(delay);
}

void TileSprite::breakApart(double delay)
{
    startRemovalTween(delay);
    _moveTween->scaleTo(0.5);
    _moveTween->fadeTo(0);
    // The break clip and sound wait for the tween's start, so they respect the delay, whereas the
    // pivot change has already happened.
    _moveTween->setOnStart(Function::keyed(this, "breakStart", [this] {
        setAnimatedBg(BREAK_FRAMES, 24);
        BoardAssets::playSound(SOUND_REMOVE);
    }));
    _moveTween->setOnComplete(Function::keyed(this, "finish", [this] { finishRemoval(); }));
}

// Uses no removal tween: the coin clip is the clock, and the tile leaves when the clip completes.
// If the clip has no frames the tile leaves at once, as no completion would ever come.
void TileSprite::coinRemoval(double delay)
{
    delayCall(delay, Function::keyed(this, "coin", [this] {
        setAnimatedBg(COIN_FRAMES, 12);
        for (const auto& image : {_selectedTileImage, _deselectedTileImage, _lockImage, _strengthOverlay})
            if (image)
                image->setVisible(false);
        BoardAssets::playSound(SOUND_REMOVE);
        if (const auto clip = std::dynamic_pointer_cast<AnimatedSprite>(_bgImage)) {
            clip->setOnCompleteCallback(
                AnimatedSprite::CompleteCallback::keyed(this, "coinDone", [this](const Value&) { finishRemoval(); }));
        } else {
            finishRemoval();
        }
    }));
}

// The tween animates no property and serves as a timer that removes the tile. The breaking clip
// plays on the effects layer and removes itself, so it may run longer than the tile exists.
void TileSprite::failRemoval(double delay)
{
    startRemovalTween(delay);
    _moveTween->setOnStart(Function::keyed(this, "failStart", [this] {
        for (const auto& image : {_selectedTileImage, _deselectedTileImage})
            if (image)
                image->setVisible(false);
        const std::string name = GameTile::getTextureName(_tile->type(), _tile->element(),
                                                                            _tile->powerUpType(), false,
                                                                            _tile->column(), _tile->row());
        const auto layer = effectsLayer();
        if (auto clip = layer ? clipOf(name + "_break_", 8) : nullptr) {
            const Point at = centreOnLayer();
            clip->setX(at.x);
            clip->setY(at.y);
            // The callback is stored in the clip, so a shared pointer here would make the clip
            // keep itself alive.
            const std::weak_ptr<AnimatedSprite> weakClip = clip;
            clip->setOnCompleteCallback(AnimatedSprite::CompleteCallback::keyed(
                clip.get(), "done", [weakClip](const Value&) {
                    if (const auto c = weakClip.lock())
                        c->removeFromParent(true);
                }));
            layer->addChild(clip);
        }
        BoardAssets::playSound(SOUND_FAIL);
    }));
    _moveTween->setOnComplete(Function::keyed(this, "finish", [this] { finishRemoval(); }));
}

// The position and direction are taken now and the delayed blast captures no pointer to the tile,
// so it can still play after the tile has gone. The tile's own arrow disappears immediately, not
// after the delay.
void TileSprite::activateChainReactionEffect(double delay)
{
    const auto layer = effectsLayer();
    const Point at = centreOnLayer();
    if (_chainReactImage) {
        _chainReactImage->removeFromParent(true);
        _chainReactImage.reset();
    }
    if (!layer)
        return;
    const bool vertical = _tile->overrideChainReactionType() == GameTile::REACTION_TYPE_VERTICAL;
    const std::weak_ptr<SpriteBase> layerRef = layer;
    auto blast = [layerRef, at, vertical] {
        const auto effects = layerRef.lock();
        if (!effects)
            return;
        std::vector<std::shared_ptr<AnimatedSprite>> parts;
        // Parts 0 and 1 stay on the tile, parts 2 and 3 fly outwards, and even ones are mirrored
        // to face the other way. The flying parts pivot 50 from their far edge, so a width of 200
        // gives 150. Rotated for vertical, part 2 goes up and part 3 down.
        for (int i = 0; i < 4; ++i) {
            auto part = clipOf(i < 2 ? ARROW_ACTIVE_FRAMES : ARROW_BLAST_FRAMES, 16);
            if (!part)
                return;
            part->setPivotX(i < 2 ? 25.0 : part->width() - 50.0);
            part->setX(at.x);
            part->setY(at.y);
            if (i % 2 == 0)
                part->setScaleX(-1);
            if (vertical)
                part->setRotation(PI / 2);
            effects->addChild(part);
            parts.push_back(part);
        }
        for (int i = 2; i < 4; ++i) {
            auto move = std::make_shared<Tween>(parts[static_cast<std::size_t>(i)], 0.75);
            const double d = i == 2 ? -BLAST_DISTANCE : BLAST_DISTANCE;
            move->animate(vertical ? "y" : "x", (vertical ? at.y : at.x) + d);
            effects->addAnimatable(move);
        }
        const std::weak_ptr<AnimatedSprite> first = parts.front();
        std::vector<std::weak_ptr<AnimatedSprite>> all(parts.begin(), parts.end());
        // The first part's end clears all four, so its clip length decides how long the whole
        // blast is seen.
        parts.front()->setOnCompleteCallback(
            AnimatedSprite::CompleteCallback::keyed(parts.front().get(), "blastDone", [all](const Value&) {
                for (const auto& weak : all)
                    if (const auto p = weak.lock())
                        p->removeFromParent(true);
            }));
        BoardAssets::playSound(SOUND_BLAST);
    };
    layer->delayCall(delay, Function::keyed(layer.get(), "blast" + std::to_string(reinterpret_cast<std::uintptr_t>(this)), blast));
}

// Leaving the parent may release the last other reference, so the local one keeps the sprite alive
// until this method returns.
void TileSprite::finishRemoval()
{
    const auto keep = shared_from_this();
    removeFromParent(true);
}

// Does nothing, sound included, without an effects layer. A missing texture only drops the image
// and the sound still plays. Both vertical cases rotate after placing, around the centre pivot set
// there.
void TileSprite::rollOver(const std::string& effectName)
{
    const auto layer = effectsLayer();
    if (!layer)
        return;
    const bool vertical = _tile->overrideChainReactionType() == GameTile::REACTION_TYPE_VERTICAL;
    const Point at = centreOnLayer();
    auto place = [&](const std::shared_ptr<SpriteBase>& image) {
        centreOn(*image, at.x, at.y);
        layer->addChild(image);
    };
    if (effectName == "chainReact" || effectName == "pulse") {
        const std::string texture = effectName == "pulse"
                                        ? PowerUpTypes::getIconNameFromType(_tile->powerUpType()).value_or("")
                                        : ARROW_PULSE;
        auto image = makeImage(texture);
        if (image) {
            place(image);
            if (effectName == "chainReact" && vertical)
                image->setRotation(PI / 2);
            auto fade = std::make_shared<Tween>(image, 0.5);
            fade->fadeTo(0);
            fade->scaleTo(2);
            const std::weak_ptr<SpriteBase> weak = image;
            fade->setOnComplete(Function::keyed(image.get(), "gone", [weak] {
                if (const auto i = weak.lock())
                    i->removeFromParent(true);
            }));
            layer->addAnimatable(fade);
        }
        BoardAssets::playSound(effectName == "pulse" ? SOUND_POWERUP : SOUND_REACTION, true);
    } else if (effectName == "chainReactPreview") {
        removeChainReactPreview();
        _chainReactPreviewImage = makeImage(ARROW_PULSE);
        if (_chainReactPreviewImage) {
            place(_chainReactPreviewImage);
            if (vertical)
                _chainReactPreviewImage->setRotation(PI / 2);
            _chainReactionTween = std::make_shared<Tween>(_chainReactPreviewImage, 0.5);
            _chainReactionTween->fadeTo(0);
            _chainReactionTween->scaleTo(2);
            _chainReactionTween->setRepeatCount(2);
            _chainReactionTween->setReverse(true);
            // The first tween has grown and faded the image and then brought it back. If the tile
            // is still selected the image goes on to swing; otherwise it is removed here.
            _chainReactionTween->setOnComplete(Function::keyed(this, "previewSwing", [this] {
                if (!_chainReactPreviewImage)
                    return;
                if (_tile->state() != GameTile::TILE_STATE_SELECTED) {
                    removeChainReactPreview();
                    return;
                }
                const auto layer2 = effectsLayer();
                if (!layer2)
                    return;
                _chainReactionTween = std::make_shared<Tween>(_chainReactPreviewImage, 3.0, "easeInOut");
                // The target angle is absolute: a horizontal arrow starts at 0 and turns one and a
                // quarter times, while a vertical one starts at a quarter turn and makes exactly
                // one full turn.
                _chainReactionTween->animate("rotation", 2.5 * PI);
                _chainReactionTween->setRepeatCount(0);
                _chainReactionTween->setReverse(true);
                layer2->addAnimatable(_chainReactionTween);
            }));
            layer->addAnimatable(_chainReactionTween);
        }
        BoardAssets::playSound(SOUND_REACTION, true);
    }
}

// The preview's tween was added to the effects layer, not to this sprite, so it has to be taken
// off there. Safe to call with no preview showing.
void TileSprite::removeChainReactPreview()
{
    if (!_chainReactPreviewImage)
        return;
    if (const auto layer = effectsLayer(); layer && _chainReactionTween)
        layer->removeAnimatable(_chainReactionTween.get());
    _chainReactPreviewImage->removeFromParent(true);
    _chainReactPreviewImage.reset();
    _chainReactionTween.reset();
}

// Stopping the old pulse first returns the image to rest, so the new one starts from a known pose.
// The fast pulse rocks about 5.6 degrees to each side; the slow one swells to 1.05. A start time,
// such as another tile's pulseTime, lets this tile join in step.
void TileSprite::pulseLoop(bool fastPulse, double startTime, double delay)
{
    stopPulse();
    if (!_selectedTileImage)
        return;
    if (fastPulse) {
        _selectedTileImage->setRotation(-PI / 32);
        _selectionTween = std::make_shared<Tween>(_selectedTileImage, 0.1, "easeInOut");
        _selectionTween->animate("rotation", PI / 32);
    } else {
        _selectionTween = std::make_shared<Tween>(_selectedTileImage, 0.75);
        _selectionTween->scaleTo(1.05);
    }
    _selectionTween->setRepeatCount(0);
    _selectionTween->setReverse(true);
    _selectionTween->setDelay(delay);
    addAnimatable(_selectionTween);
    if (startTime > 0)
        _selectionTween->advanceTime(startTime);
}

// Stopping a pulse keeps its tween object, so this can still report a time afterwards; 0 means no
// pulse has been made yet or its clock is not above zero.
double TileSprite::pulseTime() const
{
    if (!_selectionTween)
        return 0.0;
    return std::max(0.0, _selectionTween->currentTime());
}

// The pointer alone proves nothing, as stopPulse leaves it set; the pulse runs only while the
// sprite still holds the tween.
bool TileSprite::pulsing() const
{
    return _selectionTween && hasAnimatable(_selectionTween.get());
}

// Resets the pose as well, because the tween may be cut off in mid-swing.
void TileSprite::stopPulse()
{
    if (_selectionTween)
        removeAnimatable(_selectionTween.get());
    if (_selectedTileImage) {
        _selectedTileImage->setRotation(0);
        _selectedTileImage->setScaleX(1);
        _selectedTileImage->setScaleY(1);
    }
}

// Works in two halves: the old image slides from the centre to the tile's right edge (40 to 80 for
// radius 40) while fading out, then the midpoint callback fades the new one in. A second call
// cancels the conversion in progress.
void TileSprite::convertLook(double delay)
{
    if (_conversionTween)
        removeAnimatable(_conversionTween.get());
    if (!_deselectedTileImage)
        return;
    _conversionTween = tween(_deselectedTileImage, 0.25, "easeIn");
    _conversionTween->setDelay(delay);
    _conversionTween->animate("x", _radius * 2);
    _conversionTween->fadeTo(0);
    _conversionTween->setOnComplete(Function::keyed(this, "midpoint", [this] {
        // The new kind shows once the rules have changed it; its image fades in at its place.
        refresh();
        if (!_deselectedTileImage)
            return;
        // Images rebuilt by the refresh start opaque, so the alpha is zeroed in the same callback,
        // before the fade begins.
        _deselectedTileImage->setAlpha(0);
        _conversionTween = tween(_deselectedTileImage, 0.25, "easeOut");
        _conversionTween->fadeTo(1);
        _conversionTween->setOnComplete(Function::keyed(this, "converted", [this] {
            if (_deselectedTileImage)
                _deselectedTileImage->setAlpha(1);
            _conversionTween.reset();
        }));
    }));
}

void TileSprite::dispose()
{
    for (const auto& t : {_selectionTween, _moveTween, _conversionTween})
        if (t)
            removeAnimatable(t.get());
    // The preview's tween sits on the layer with a callback that uses this sprite, so it must be
    // taken off before the sprite goes away.
    removeChainReactPreview();
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::screen::game
