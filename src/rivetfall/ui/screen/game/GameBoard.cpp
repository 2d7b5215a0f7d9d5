/*
 * Shows a ChainBoard's tiles, selection and effects and passes touches back to it; the rules stay
 * in that board. bind connects a fight context, a rules board and an owner, and sync then compares
 * the rules' state with the sprites and selection last shown and plays the difference. It runs
 * after each handled touch and on each update while rules are bound. Fills come through a
 * callback, and text effects through the fight's event bus. A layout with a "standInFight" entry
 * makes the board create its own context, robots and rules and refill itself. The context must
 * outlive the binding, since unbinding removes listeners from its bus.
 */
#include "rivetfall/ui/screen/game/GameBoard.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Quad.hpp"
#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Tween.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/screen/game/SelectionLine.hpp"
#include "rivetfall/ui/screen/game/StandInRobot.hpp"
#include "rivetfall/ui/screen/game/TileSprite.hpp"
#include "rivetfall/ui/widget/SelectionTutor.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "rivetfall/ui/widget/ScaleEffect.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace rivetfall::ui::screen::game {

namespace rules = rivetfall::game;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::TouchEvent;
using platform::display::TouchPhase;
using platform::display::Tween;
using platform::runtime::Function;
using tindrel::ui::layout::LayoutUtil;

namespace {

// Adding and removing listeners both walk this one list, so a name added here is also
// unregistered. The list is built on first use, when listening starts or stops.
const std::vector<std::string>& heardEvents()
{
    static const std::vector<std::string> names{rules::board::ChainBoard::TEXT_EFFECT,
                                                events::SelectionCompleteEvent::SELECTION_COMPLETE};
    return names;
}

} // namespace

GameBoard::GameBoard() = default;

GameBoard::~GameBoard()
{
    // The buses hold listeners that point at this board, so they must go before it does. After
    // unbind there is no context left and the call does nothing.
    listen(false);
}

// Keeps the layout's values for the later build: the grid size sizes the layers, and the scales
// and image set go to the selection line. Missing rows or columns become 7. A null "standInFight"
// means that the board waits for someone to call bind.
void GameBoard::setupFromLayout(const Value& item)
{
    _rows = static_cast<int>(LayoutUtil::getNumberValue(item, "rows", 7));
    _columns = static_cast<int>(LayoutUtil::getNumberValue(item, "columns", 7));
    _minScale = LayoutUtil::getNumberValue(item, "minScale", 0);
    _maxScale = LayoutUtil::getNumberValue(item, "maxScale", 0);
    _attackEffectImageSet = LayoutUtil::getStringValue(item, "attackEffectImageSet", "").value_or("");
    _standInFight = item.get("standInFight");
    SpriteBase::setupFromLayout(item);
}

void GameBoard::init()
{
    SpriteBase::init();
    buildLayers();
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &GameBoard::onTouch));
    if (!_standInFight.isNull())
        startStandInFight();
}

// Builds the layers once; init and bind both call it, so either may come first. Children are added
// from back to front: hit area, wells, tiles, selection line, effects.
void GameBoard::buildLayers()
{
    if (_tileLayer)
        return;
    // Touches anywhere over the grid, and a grace strip around it, reach the board.
    const double cell = rules::board::ChainBoard::COLUMN_WIDTH;
    const double grace = rules::board::ChainBoard::TOUCH_GRACE;
    // The grace strip is added on both sides, hence twice in the size and once in the negative
    // offset. If a cell were 50 wide and the grace 10, seven columns would give a width of 370
    // starting at -10.
    auto hitArea = std::make_shared<platform::display::Quad>(_columns * cell + 2 * grace, _rows * cell + 2 * grace,
                                                             0x000000);
    hitArea->setX(-grace);
    hitArea->setY(-grace);
    hitArea->setAlpha(0);
    addChild(hitArea);
    _wellLayer = std::make_shared<SpriteBase>();
    _wellLayer->setTouchable(false);
    addChild(_wellLayer);
    _tileLayer = std::make_shared<SpriteBase>();
    _tileLayer->setTouchable(false);
    // Tiles are cut off 8 units outside the grid, so a tile that falls from further above comes
    // into view at the top edge. The effects layer has no such clip, and its pictures may spread
    // beyond the board.
    _tileLayer->setClipRect(platform::display::Rectangle{-8, -8, _columns * cell + 16, _rows * cell + 16});
    addChild(_tileLayer);
    _selectionLine = std::make_shared<SelectionLine>();
    addChild(_selectionLine);
    _effectsLayer = std::make_shared<SpriteBase>();
    _effectsLayer->setTouchable(false);
    addChild(_effectsLayer);
    buildLook();
}

// Leaves _lookBuilt false as long as the tile background is missing, which makes the update try
// again on later frames. _atlasRequested keeps those attempts from asking for the same files each
// time.
void GameBoard::buildLook()
{
    if (!BoardAssets::hasTexture(TileSprite::NORMAL_BG)) {
        // Shown before its atlas has arrived: ask for it; the update draws the board once the
        // atlas is there (its description is read a frame or more after the files arrive).
        if (!_atlasRequested && tindrel::core::AssetManager::hasInstance()) {
            _atlasRequested = true;
            tindrel::core::AssetManager::instance().load(ATLAS_FILES, {});
        }
        return;
    }
    _lookBuilt = true;
    _wellLayer->removeChildren(0, -1, true);
    const double cell = rules::board::ChainBoard::COLUMN_WIDTH;
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column) {
            auto well = std::make_shared<SpriteBase>();
            well->setImage(TileSprite::NORMAL_BG);
            well->setPivotX(well->width() / 2);
            well->setPivotY(well->height() / 2);
            well->setX(column * cell + cell / 2);
            well->setY(row * cell + cell / 2);
            _wellLayer->addChild(well);
        }
    // Sprites made without their images are made again.
    for (auto& [tile, sprite] : _sprites)
        sprite->removeFromParent(true);
    _sprites.clear();
    if (_rules)
        sync();
    // The robots' picture may have arrived by now as well; if they already stand, this call does
    // nothing.
    placeStandInRobots();
}

// Builds a fight without a battle screen from the layout's values. The two seeds are neighbours,
// so the default 7 gives 7 and 8, and the same layout starts from the same seeds. The context and
// the robots are members because the board keeps using them after this method returns.
void GameBoard::startStandInFight()
{
    const auto& fight = _standInFight;
    const auto seed = static_cast<std::uint64_t>(fight.get("seed").isNull() ? 7 : fight.get("seed").toInt());
    _ownContext = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{seed, seed + 1});
    _standInOwner = std::make_unique<StandInRobot>(0, static_cast<int>(fight.get("element").toInt()), 0,
                                                   fight.get("fusions").isNull() ? 3 : static_cast<int>(fight.get("fusions").toInt()));
    _standInEnemy = std::make_unique<StandInRobot>(1, 0, static_cast<int>(fight.get("enemyArmour").toInt()), 0);
    rules::board::BoardLayout layout;
    layout.rows = _rows;
    layout.columns = _columns;
    layout.minScale = _minScale;
    layout.maxScale = _maxScale;
    layout.attackEffectImageSet = _attackEffectImageSet;
    auto board = std::make_shared<rules::board::ChainBoard>(*_ownContext, layout);
    // Binding comes before the setup so that a fill made by setupForPlayer or onMatchStart already
    // reaches showFill and is seen falling.
    bind(*_ownContext, board, _standInOwner.get());
    Value weights = fight.get("dropWeights");
    // A layout without its own weights falls back to the game's tweakable "dropWeights".
    if (weights.isNull())
        weights = data::TweakableData::getArray("dropWeights");
    board->setupForPlayer(0, _standInOwner.get(), _standInEnemy.get(), weights, fight.get("startingPattern"));
    board->onMatchStart();
    placeStandInRobots();
}

void GameBoard::placeStandInRobots()
{
    if (_standInFight.isNull() || _robotsPlaced)
        return;
    const auto& fight = _standInFight;
    // The stand-in robots' looks, to the board's left and right, the enemy facing the player.
    const std::string image = fight.get("robotImage").toString();
    if (!image.empty() && BoardAssets::hasTexture(image))
        for (const char* key : {"playerRobotAt", "enemyRobotAt"}) {
            const Value at = fight.get(key);
            // A position needs both x and y; a robot with a missing or shorter entry is left out,
            // and the other can still be placed.
            if (at.size() < 2)
                continue;
            auto robot = std::make_shared<SpriteBase>();
            robot->setImage(image);
            robot->setPivotX(robot->width() / 2);
            robot->setPivotY(robot->height() / 2);
            robot->setX(at.at(0).toNumber());
            robot->setY(at.at(1).toNumber());
            robot->setHFlip(std::string(key) == "enemyRobotAt");
            robot->setTouchable(false);
            // Index 0 puts the robot behind the board's own layers.
            addChildAt(robot, 0);
            _robotsPlaced = true;
        }
}

// The board passed in must not be null. Any earlier binding is undone first, while its context is
// still known, because listen(false) takes the listeners off the bus of the context in _context.
// The new context has to be stored before listen(true), which does nothing without one. The
// closing sync shows tiles that the rules already hold, without waiting for a fill.
void GameBoard::bind(rules::fight::FightContext& context, std::shared_ptr<rules::board::ChainBoard> board,
                     const rules::board::IBoardRobot* owner)
{
    unbind();
    buildLayers();
    _context = &context;
    _rules = std::move(board);
    _owner = owner;
    // Every fill the rules make, whoever asks for it, falls on screen.
    _rules->setOnFill([this](const rules::board::FillReport& report) { showFill(report); });
    _selectionLine->setup(_minScale, _maxScale, _attackEffectImageSet);
    listen(true);
    sync();
}

// Any message on this event first takes away the guide on screen; a new one follows if "show" is
// the boolean true. A missing value or one of another type therefore just hides the guide.
void GameBoard::onSelectionTutorAction(platform::display::Event& event)
{
    const Value data = event.data();
    removeSelectionTutor(true);
    if (!data.get("show").isBool() || !data.get("show").asBool() || !_rules || !_effectsLayer)
        return;
    std::vector<Point> cells;
    _selectionTutorCells.clear();
    const Value list = data.get("tileLocations");
    for (std::size_t i = 0; list.isList() && i < list.size(); ++i) {
        cells.push_back(Point{list.at(i).get("x").toNumber(), list.at(i).get("y").toNumber()});
        // The cells are kept a second time as whole numbers, because the fading old guide lifts
        // the masks when it goes and removeSelectionTutor must then set them again.
        _selectionTutorCells.emplace_back(static_cast<int>(cells.back().x), static_cast<int>(cells.back().y));
    }
    _selectionTutor = std::make_shared<widget::SelectionTutor>(*this, *_effectsLayer, std::move(cells));
    _selectionTutor->start();
}

void GameBoard::removeSelectionTutor(bool fade)
{
    // The member is emptied before the fade begins, so when the fade's callback finds a guide in
    // _selectionTutor, that guide is a newer one whose masks need restoring. The callback holds
    // the old guide itself and keeps it alive until the fade ends.
    const auto tutor = std::move(_selectionTutor);
    _selectionTutor.reset();
    if (!tutor)
        return;
    // The masks go at once, so that the next guide's cells are the only ones taken.
    if (_rules)
        _rules->resetTilesForSelectionTutor();
    if (!fade) {
        tutor->removeFromParent(true);
        return;
    }
    auto out = std::make_shared<Tween>(tutor, SELECTION_TUTOR_FADE_SECONDS);
    out->fadeTo(0);
    out->setOnComplete(Function::keyed(tutor.get(), "fadeOut", [this, tutor] {
        // Disposing the old guide lifts every mask, the new guide's with them: they go back on.
        tutor->removeFromParent(true);
        if (_selectionTutor && _rules)
            _rules->setupTilesForSelectionTutor(_selectionTutorCells);
    }));
    addAnimatable(out);
}

// The tutor goes first because lifting its masks needs _rules, and the listeners go next because
// removing them needs _context; both are cleared at the end. The fill callback is emptied since
// the rules board is shared and may live on, and the callback points at this board.
void GameBoard::unbind()
{
    removeSelectionTutor(false);
    listen(false);
    if (_rules)
        _rules->setOnFill({});
    for (auto& [tile, sprite] : _sprites)
        sprite->removeFromParent(true);
    _sprites.clear();
    _shownSelection.clear();
    if (_selectionLine)
        _selectionLine->clearLine();
    _rules.reset();
    _context = nullptr;
    _owner = nullptr;
}

// Does nothing without a context or when the state already matches, so listeners are not
// registered twice. The tutor action comes over the global bus, whereas the names in heardEvents
// come over the bus of this fight's context.
void GameBoard::listen(bool on)
{
    if (!_context || on == _listening)
        return;
    _listening = on;
    const auto tutor = EventListener::member(this, &GameBoard::onSelectionTutorAction);
    if (on)
        tindrel::events::GlobalEventBus::addEventListener(events::RivetfallEvents::SELECTION_TUTOR_ACTION, tutor);
    else
        tindrel::events::GlobalEventBus::removeEventListener(events::RivetfallEvents::SELECTION_TUTOR_ACTION, tutor);
    const auto listener = rules::fight::FightEventBus::Listener::member(this, &GameBoard::onFightEvent);
    for (const auto& name : heardEvents()) {
        if (on)
            _context->events().addEventListener(name, listener);
        else
            _context->events().removeEventListener(name, listener);
    }
}

void GameBoard::dispose()
{
    unbind();
    if (_ownContext && _rules)
        _rules->dispose();
    SpriteBase::dispose();
}

// Gives null for a tile without a sprite, which callers must check: a selected tile may have none.
std::shared_ptr<TileSprite> GameBoard::spriteOf(const rules::board::GameTile* tile) const
{
    const auto it = _sprites.find(tile);
    return it == _sprites.end() ? nullptr : it->second;
}

// Keeps one sprite per tile, with the tile's address as the key. A fill and the following sync
// both ask for the same tile's sprite, and whichever comes first creates it.
std::shared_ptr<TileSprite> GameBoard::ensureSprite(const std::shared_ptr<rules::board::GameTile>& tile)
{
    if (auto found = spriteOf(tile.get()))
        return found;
    auto sprite = std::make_shared<TileSprite>(tile, _effectsLayer);
    _tileLayer->addChild(sprite);
    _sprites.emplace(tile.get(), sprite);
    return sprite;
}

void GameBoard::showFill(const rules::board::FillReport& report)
{
    for (const auto& drop : report.drops) {
        // A new tile has no sprite before its first fall, so it is made here, and the drop then
        // sets its start height, end height and delay.
        auto sprite = ensureSprite(drop.tile);
        sprite->drop(drop.fromY, drop.toY, drop.delay);
    }
    for (const double at : report.dropSoundTimes)
        delayCall(at, Function::keyed(this, "dropSound" + std::to_string(at),
                                      [this] { playSound(rules::board::ChainBoard::DROP_SOUND); }));
}

void GameBoard::onUpdateBeforeChildren(double deltaTime)
{
    if (!_lookBuilt && _tileLayer && BoardAssets::hasTexture(TileSprite::NORMAL_BG))
        buildLook();
    // A context that was handed in through bind is left alone here; its clocks are not this
    // board's to advance.
    if (_ownContext)
        _ownContext->clocks().advance(deltaTime / 1000.0);
    if (_refillPending && _rules) {
        _refillIn -= deltaTime / 1000.0;
        if (_refillIn <= 0) {
            // The flag is cleared before the fill, so one completed selection leads to one refill
            // even though the countdown stays at or below zero.
            _refillPending = false;
            _rules->populateBoard();
        }
    }
    if (_rules)
        sync();
    SpriteBase::onUpdateBeforeChildren(deltaTime);
}

void GameBoard::onTouch(Event& event)
{
    if (!_rules)
        return;
    auto& touchEvent = static_cast<TouchEvent&>(event);
    const auto touch = touchEvent.getTouch(this);
    // An event that holds no touch on this board means that the finger is no longer tracked here,
    // and the rules are told so that they can deal with an unfinished selection.
    if (!touch) {
        _rules->handleTouchLost();
        sync();
        return;
    }
    // The position is taken in the tile layer's coordinates, whose origin is the grid's top left
    // corner. A touch in the grace strip to the left or above therefore has negative values.
    const Point at = touch->getLocation(_tileLayer.get());
    const std::string& phase = touch->phase();
    rules::board::TouchPhase rulesPhase = rules::board::TouchPhase::Other;
    if (phase == TouchPhase::BEGAN)
        rulesPhase = rules::board::TouchPhase::Began;
    else if (phase == TouchPhase::MOVED)
        rulesPhase = rules::board::TouchPhase::Moved;
    else if (phase == TouchPhase::ENDED)
        rulesPhase = rules::board::TouchPhase::Ended;
    else
        return;
    _rules->handleTouch(rulesPhase, at.x, at.y);
    // Syncing at once lets the line and the tile effects answer the touch without waiting for the
    // next update.
    sync();
}

// Text effects carry their name, place and sound flag in the event. The name SELECTION_TEXT is a
// placeholder: the real effect is then worked out from the selected type, the combo and the
// strength.
void GameBoard::onFightEvent(const rules::fight::FightEvent& event)
{
    if (event.type == rules::board::ChainBoard::TEXT_EFFECT) {
        const std::string name = event.data.get("name").toString();
        const Point at{event.data.get("x").toNumber(), event.data.get("y").toNumber()};
        const bool sound = event.data.get("sound").toBool();
        if (name == rules::board::ChainBoard::SELECTION_TEXT)
            doSelectionTextEffect(static_cast<int>(event.data.get("type").toInt()),
                                  _rules ? _rules->selectedCombo().get() : nullptr,
                                  event.data.get("strength").toNumber(), at, sound);
        else
            doTextEffect(name, at, sound, _rules && _rules->frenzyActive());
    } else if (event.type == events::SelectionCompleteEvent::SELECTION_COMPLETE && _ownContext) {
        // A stand-in fight has no battle to end the turn: the board refills itself.
        _refillPending = true;
        _refillIn = STAND_IN_REFILL_DELAY;
    }
}

// Brings the sprites in line with the rules' grid. Removals come first, since they carry their own
// delay, effect and score; a tile still in the map after that which has left the grid gets the
// plain break. New sprites are made before the selection is compared, because its effects look
// sprites up by tile.
void GameBoard::sync()
{
    if (!_rules)
        return;
    playRemovals();
    // Sprites of tiles that left the grid without a removal of their own break plainly.
    std::vector<const rules::board::GameTile*> gone;
    for (const auto& [tile, sprite] : _sprites) {
        // A tile counts as present if the grid holds that very tile at the row and column it
        // names. Another tile there, or an empty cell, means that it has gone.
        const auto onGrid = _rules->tileAt(tile->row(), tile->column());
        if (onGrid.get() != tile)
            gone.push_back(tile);
    }
    // Erasing while walking the map would invalidate the iterator in use, so the tiles were
    // collected above and are taken out here.
    for (const auto* tile : gone) {
        _sprites.at(tile)->remove(0.0, "");
        _sprites.erase(tile);
    }
    for (const auto& tile : _rules->tiles())
        if (tile) {
            auto sprite = ensureSprite(tile);
            // A sprite in motion keeps its own x until it has finished; otherwise this line would
            // pull it out of its movement.
            if (!sprite->moving())
                sprite->setX(tile->x());
            sprite->refresh();
        }
    syncSelection();
    syncUnlockPreviews();
}

// Switches previews only where the two lists differ, so a preview that stays is not restarted. If
// A and B were shown and now B and C are locked selections, A goes off, C goes on and B is left
// alone.
void GameBoard::syncUnlockPreviews()
{
    const auto& now = _rules->lockedTileSelection();
    if (now == _shownUnlockPreviews)
        return;
    const auto contains = [](const auto& list, const auto& tile) {
        return std::find(list.begin(), list.end(), tile) != list.end();
    };
    for (const auto& tile : _shownUnlockPreviews)
        if (!contains(now, tile))
            if (const auto sprite = spriteOf(tile.get()))
                sprite->unlockPreview(false);
    for (const auto& tile : now)
        if (!contains(_shownUnlockPreviews, tile))
            if (const auto sprite = spriteOf(tile.get()))
                sprite->unlockPreview(true);
    _shownUnlockPreviews = now;
}

// An entry whose tile has no sprite in the map is skipped. As a sprite leaves the map when its
// removal starts, reading the same entry again in a later sync does not play it twice.
void GameBoard::playRemovals()
{
    for (const auto& removal : _rules->removals()) {
        const auto it = _sprites.find(removal.tile.get());
        if (it == _sprites.end())
            continue;
        auto sprite = it->second;
        // The map lets go of the sprite now, but it remains a child of the tile layer and can play
        // its break there. The local pointer was copied first because the erase ends the
        // iterator's life.
        _sprites.erase(it);
        // On top of the tiles that stay, so that its break shows over them.
        _tileLayer->setChildIndex(sprite.get(), _tileLayer->numChildren() - 1);
        sprite->remove(removal.delay, removal.effect, removal.score);
        if (removal.coinSound)
            playSound(TileSprite::SOUND_REMOVE);
    }
}

// Answers -1 without an owner, so the line and the tile pictures can still be asked for.
int GameBoard::ownerElement() const
{
    return _owner ? _owner->element() : -1;
}

// Compares the rules' selection with the one last shown and updates the line by the smallest step.
// The changes of validity are measured against the values stored at the last change of selection,
// and they choose which tile effect plays.
void GameBoard::syncSelection()
{
    const auto& now = _rules->selection();
    const bool valid = _rules->selectionValid();
    const bool attackValid = _rules->attackValid();
    const double strength = _rules->selectionStrength();
    if (now == _shownSelection) {
        // The strength can change while the tiles stay the same. It is noted here because the next
        // tile added to the line is drawn with the strength before it.
        _shownStrength = strength;
        return;
    }
    const bool becameValid = valid && !_wasValid;
    const bool becameInvalid = !valid && _wasValid;
    const bool attackBecameValid = attackValid && !_wasAttackValid;
    const bool attackBecameInvalid = !attackValid && _wasAttackValid;
    // Counts the tiles that both chains share from the start, which tells the cases apart. Shown A
    // B C and now A B C D share 3, all that was shown: the chain grew. Now A B shares 2, all that
    // is left: it shrank. Now A X shares 1, neither, and the line is drawn anew.
    const std::size_t common = [&] {
        std::size_t i = 0;
        while (i < now.size() && i < _shownSelection.size() && now[i] == _shownSelection[i])
            ++i;
        return i;
    }();
    // The empty chain has to be handled first: it would also fit the shrinking case below, which
    // reads the last tile and needs at least one.
    if (now.empty()) {
        _selectionLine->clearLine();
        clearActiveCascadeEffect();
    } else if (common == _shownSelection.size() && now.size() > common) {
        // Grown by one tile or more: the line takes each with the strength before it.
        for (std::size_t i = common; i < now.size(); ++i) {
            const rules::board::ChainBoard::TileList prefix(now.begin(), now.begin() + static_cast<long>(i) + 1);
            // The first tile has no strength before it and takes 1. Several tiles added in one
            // step share the strength last shown.
            _selectionLine->addPoint(prefix, ownerElement(), i == 0 ? 1.0 : _shownStrength);
        }
        playSelectedTileEffect(now.back(), true, becameValid, becameInvalid, attackBecameValid, attackBecameInvalid);
        if (const auto sound = getSelectionSound(now.back()->type(), _rules->selectedCombo().get(),
                                                 static_cast<int>(now.size())))
            playSound(*sound);
    } else if (common == now.size()) {
        for (std::size_t i = now.size(); i < _shownSelection.size(); ++i)
            _selectionLine->removePoint();
        _selectionLine->setTypeFromSelection(now, ownerElement(), strength);
        playSelectedTileEffect(now.back(), false, becameValid, becameInvalid, attackBecameValid, attackBecameInvalid);
        if (const auto sound = getSelectionSound(now.back()->type(), _rules->selectedCombo().get(),
                                                 static_cast<int>(now.size())))
            playSound(*sound);
    } else {
        _selectionLine->clearLine();
        // A chain that changed in the middle is redrawn point by point with the present strength,
        // without tile effects or a selection sound.
        for (std::size_t i = 0; i < now.size(); ++i) {
            const rules::board::ChainBoard::TileList prefix(now.begin(), now.begin() + static_cast<long>(i) + 1);
            _selectionLine->addPoint(prefix, ownerElement(), strength);
        }
    }
    // The shown state is stored last, since the comparisons above need the old values.
    _shownSelection = now;
    _shownStrength = strength;
    _wasValid = valid;
    _wasAttackValid = attackValid;
}

// Plays what a change of the chain means for its last tile and for the pulses of the rest. The
// tile must be the last of a chain that is not empty. grew tells a longer chain from a shortened
// one, and the four flags mark validity gained or lost by this change.
void GameBoard::playSelectedTileEffect(const std::shared_ptr<rules::board::GameTile>& tile, bool grew, bool becameValid,
                                       bool becameInvalid, bool attackBecameValid, bool attackBecameInvalid)
{
    const auto& chain = _rules->selection();
    const bool isAttack = _rules->isAttack();
    const bool attackValid = _rules->attackValid();
    const bool valid = _rules->selectionValid();
    // A cascade marks the moment when the chain becomes usable: a plain selection turning valid or
    // an attack turning valid. Power-up tiles replace this answer below.
    bool cascade = (!isAttack && becameValid) || attackBecameValid;
    const auto sprite = spriteOf(tile.get());
    const double r = tile->radius();
    switch (tile->type()) {
    case rules::board::GameTile::TILE_TYPE_ENERGY:
        // The burst belongs to the exact step that reaches the fusion threshold, so longer chains
        // do not repeat it, and shrinking back to the threshold does not either. An owner without
        // fusions gets none.
        if (grew && static_cast<int>(chain.size()) == _rules->fusionThreshold() && _owner && _owner->maxFusions() > 0)
            if (auto burst = BoardAssets::createLayout<widget::ScaleEffect>(FUSION_BURST)) {
                burst->setX(tile->x() + r);
                burst->setY(tile->y() + r);
                burst->setPivotX(r);
                burst->setPivotY(r);
                burst->activate(*_tileLayer);
            }
        break;
    case rules::board::GameTile::TILE_TYPE_FUSION: {
        auto sparkle = std::make_shared<tindrel::animation::particle::ParticleSystem>(FUSION_SPARKLE);
        const Point at = boardToLayer(Point{tile->x() + r, tile->y() + r});
        sparkle->setX(at.x);
        sparkle->setY(at.y);
        _effectsLayer->addChild(sparkle);
        sparkle->start(0.1);
        stopAllPulses();
        break;
    }
    case rules::board::GameTile::TILE_TYPE_POWERUP:
        // A power-up that is not a bomb cascades when added, whether or not validity changed; a
        // bomb type does not cascade.
        cascade = !rules::meters::PowerUpTypes::isBombType(tile->powerUpType());
        break;
    default:
        break;
    }
    const bool fast = attackValid;
    if (grew && cascade) {
        // With a fusion tile as the newest, the copies still fly, but the tiles do not start
        // pulsing when their copies end; the case above has just stopped the pulses.
        cascadeTileEffect(((!isAttack && becameValid) || attackValid) &&
                              tile->type() != rules::board::GameTile::TILE_TYPE_FUSION,
                          isAttack);
    } else if (grew && ((!isAttack && chain.size() > 2) || attackValid)) {
        const auto& before = chain[chain.size() - 2];
        // The fusion tile before this one stopped the chain's pulses when it was added, so they
        // are all started again together.
        if (before->type() == rules::board::GameTile::TILE_TYPE_FUSION) {
            pulseAll(fast, true);
        } else if (sprite) {
            const auto previous = spriteOf(before.get());
            // The new tile joins the wave one step behind the tile before it. If the step were
            // 0.1, a previous pulse at 0.25 would start this one 0.15 into its loop, while one at
            // 0.04 would make it wait 0.06 before starting.
            const double t = (previous ? previous->pulseTime() : 0.0) - CASCADE_EFFECT_TIME;
            if (t < 0)
                sprite->pulseLoop(fast, 0.0, -t);
            else
                sprite->pulseLoop(fast, t, 0.0);
        }
    } else if (!grew && attackBecameInvalid) {
        clearActiveCascadeEffect();
        // When the attack is lost but the shorter chain is still a valid plain selection, the
        // pulse goes on at the slow rate instead of stopping.
        if (isAttack || !valid)
            stopAllPulses();
        else
            pulseAll(false, true);
    } else if (!grew && becameInvalid) {
        clearActiveCascadeEffect();
        stopAllPulses();
    } else if (!grew && (becameValid || attackBecameValid)) {
        clearActiveCascadeEffect();
        pulseAll(fast, true);
    }
    const auto& spots = _rules->newChainTileLocations();
    const auto position = chain.size() - 1;
    // The spots are matched to the chain by index. An index past the end of the list, or a column
    // of -1, means that this position creates no chain tile.
    const auto isSpot = [&](std::size_t i) { return i < spots.size() && spots[i].column != -1; };
    if (sprite) {
        if (tile->canChainReact())
            sprite->rollOver("chainReact");
        else if (isSpot(position))
            sprite->rollOver("chainReactPreview");
    }
    // Without any spot the previews are cleared from the whole chain. After shrinking, earlier
    // tiles may have become spots again, so theirs are switched on unless already running; on
    // growth the newest tile was handled above.
    const bool anySpot = std::any_of(spots.begin(), spots.end(), [](const auto& s) { return s.column != -1; });
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto s = spriteOf(chain[i].get());
        if (!s)
            continue;
        if (!anySpot)
            s->removeChainReactPreview();
        else if (!grew && isSpot(i) && !s->chainReactionPreviewActive())
            s->rollOver("chainReactPreview");
    }
}

// Sends a copy of each selected tile's picture up to double size while it fades, one after the
// other along the chain. An earlier cascade is dropped first so that its late callbacks cannot
// start pulses. A tile whose picture is not loaded is passed over and takes no place in the
// timing.
void GameBoard::cascadeTileEffect(bool doPulse, bool fastPulse)
{
    clearActiveCascadeEffect();
    double delay = 0.0;
    for (const auto& tile : _rules->selection()) {
        const std::string texture = rules::board::GameTile::getTextureName(
            tile->type(), ownerElement(), tile->powerUpType(), true, tile->column(), tile->row());
        if (!BoardAssets::hasTexture(texture))
            continue;
        auto copy = std::make_shared<SpriteBase>();
        copy->setImage(texture);
        const double r = tile->radius();
        copy->setPivotX(copy->width() / 2);
        copy->setPivotY(copy->height() / 2);
        const Point at = boardToLayer(Point{tile->x() + r, tile->y() + r});
        copy->setX(at.x);
        copy->setY(at.y);
        _effectsLayer->addChild(copy);
        auto grow = std::make_shared<Tween>(copy, CASCADE_TIME, "easeOut");
        grow->setDelay(delay);
        grow->scaleTo(2);
        grow->fadeTo(0);
        // The callback runs later, when the tile or the copy may be gone, so it holds weak
        // pointers and checks both.
        const std::weak_ptr<rules::board::GameTile> weakTile = tile;
        const std::weak_ptr<SpriteBase> weakCopy = copy;
        grow->setOnComplete(Function::keyed(copy.get(), "cascade", [this, weakTile, weakCopy, doPulse, fastPulse] {
            if (const auto c = weakCopy.lock())
                c->removeFromParent(true);
            const auto t = weakTile.lock();
            if (!doPulse || !t || !_rules)
                return;
            const auto& chain = _rules->selection();
            // The player may have shortened the chain meanwhile; a tile that has left the
            // selection must not begin to pulse.
            if (std::find(chain.begin(), chain.end(), t) != chain.end())
                if (const auto s = spriteOf(t.get()))
                    s->pulseLoop(fastPulse);
        }));
        addAnimatable(grow);
        _cascade.emplace_back(grow, copy);
        delay += CASCADE_EFFECT_TIME;
    }
}

// A tween taken out early does not reach its completion, so the copy it would have removed is
// removed here. Entries of finished tweens stay in the list until this call, and their copies,
// already without a parent, are passed over.
void GameBoard::clearActiveCascadeEffect()
{
    for (auto& [tween, copy] : _cascade) {
        removeAnimatable(tween.get());
        if (copy->parent())
            copy->removeFromParent(true);
    }
    _cascade.clear();
}

// With stagger, the third tile waits two steps. The delay also grows past a tile without a sprite,
// which keeps the others at their places in the wave.
void GameBoard::pulseAll(bool fast, bool stagger)
{
    double delay = 0.0;
    for (const auto& tile : _rules->selection()) {
        if (const auto s = spriteOf(tile.get()))
            s->pulseLoop(fast, 0.0, delay);
        if (stagger)
            delay += CASCADE_EFFECT_TIME;
    }
}

void GameBoard::stopAllPulses()
{
    for (const auto& tile : _rules->selection())
        if (const auto s = spriteOf(tile.get()))
            s->stopPulse();
}

// Picks the list by priority: a combo wins over the tile's type, fusion and power-up tiles have
// one fixed sound, and the rest use "generic". Gives nothing when the "iconSelection" record is
// not loaded or the list is empty, and the caller then stays silent.
std::optional<std::string> GameBoard::getSelectionSound(int tileType, const rules::board::TileCombo* combo,
                                                        int chainLength)
{
    std::string listName = "generic";
    if (combo) {
        listName = "combo";
    } else if (tileType == rules::board::GameTile::TILE_TYPE_FUSION) {
        return FUSION_SOUND;
    } else if (tileType == rules::board::GameTile::TILE_TYPE_POWERUP) {
        return POWERUP_SOUND;
    }
    auto& store = tindrel::data::StaticDataManager::instance();
    const auto type = tindrel::data::StaticDataClass::of<tindrel::data::StaticData>();
    if (!store.hasStaticData(type, "iconSelection"))
        return std::nullopt;
    const auto record = store.getStaticData(type, "iconSelection");
    const Value list = record->data().get(listName);
    if (list.size() == 0)
        return std::nullopt;
    // The chain length itself is the index, and long chains repeat the last entry: in a list of 6,
    // a chain of 3 takes entry 3 and a chain of 9 takes entry 5. The empty list has to be ruled
    // out above, because size minus one would wrap around.
    const auto index = std::min(static_cast<std::size_t>(std::max(chainLength, 0)), list.size() - 1);
    return list.at(index).toString();
}

// A combo with a text effect of its own overrides the tile type; a combo without one falls back to
// the type. Types without a text, such as fusion, give an empty name with no size added, which
// doSelectionTextEffect takes as nothing to show.
std::string GameBoard::selectionTextName(int selectionType, const rules::board::TileCombo* combo, double strength)
{
    std::string name;
    if (combo && combo->textEffectName()) {
        name = "textEffect_" + *combo->textEffectName();
    } else {
        switch (selectionType) {
        case rules::board::GameTile::TILE_TYPE_PHYSICAL:
            name = "textEffect_physical";
            break;
        case rules::board::GameTile::TILE_TYPE_ELEMENTAL:
            name = "textEffect_elemental";
            break;
        case rules::board::GameTile::TILE_TYPE_DEFENSE:
            name = "textEffect_shield";
            break;
        case rules::board::GameTile::TILE_TYPE_ENERGY:
            name = "textEffect_energy";
            break;
        default:
            return "";
        }
    }
    return name + widget::EffectSprite::getSizeNameForStrength(strength);
}

void GameBoard::doSelectionTextEffect(int selectionType, const rules::board::TileCombo* combo, double strength,
                                      const Point& effectPos, bool playSound)
{
    const std::string name = selectionTextName(selectionType, combo, strength);
    if (!name.empty())
        doTextEffect(name, effectPos, playSound, _rules && _rules->frenzyActive());
}

// Goes through global coordinates, so the result stays right wherever the two layers stand. Both
// layers must have been built.
GameBoard::Point GameBoard::boardToLayer(const Point& boardPoint) const
{
    return _effectsLayer->globalToLocal(_tileLayer->localToGlobal(boardPoint));
}

void GameBoard::doTextEffect(const std::string& effectName, const Point& effectPos, bool playSound, bool isKelvo)
{
    auto effect = BoardAssets::createLayout<widget::EffectSprite>(effectName);
    if (!effect)
        return;
    const Point at = boardToLayer(effectPos);
    // The layout's own position serves as an offset from the given point. A layout placed at (0,
    // -20) with a point at (150, 200) ends up at (150, 180).
    effect->setX(effect->x() + at.x);
    effect->setY(effect->y() + at.y);
    effect->setPivotX(effect->width() / 2);
    effect->setPivotY(effect->height() / 2);
    effect->activate(*_effectsLayer, -1, playSound, {}, isKelvo);
    // The effect plays this sound itself instead of going through playSound, so it is logged here.
    if (playSound && !effect->soundName().empty())
        _soundLog.push_back(effect->soundName());
}

// Fades from the present alpha to full in a quarter of a second; done may be empty. The tween
// takes a shared pointer to the board, so the board must already be owned by one.
void GameBoard::fadeIn(std::function<void()> done)
{
    auto fade = std::make_shared<Tween>(shared_from_this(), 0.25);
    fade->fadeTo(1);
    fade->setOnComplete(Function::keyed(this, "fadeIn", [done] {
        if (done)
            done();
    }));
    addAnimatable(fade);
}

// Takes a full second, four times as long as fadeIn, and has the same conditions.
void GameBoard::fadeOut(std::function<void()> done)
{
    auto fade = std::make_shared<Tween>(shared_from_this(), 1.0);
    fade->fadeTo(0);
    fade->setOnComplete(Function::keyed(this, "fadeOut", [done] {
        if (done)
            done();
    }));
    addAnimatable(fade);
}

void GameBoard::playSound(const std::string& path)
{
    _soundLog.push_back(path);
    // The log keeps the latest 64 entries by dropping the oldest after the 65th is added.
    if (_soundLog.size() > 64)
        _soundLog.erase(_soundLog.begin());
    BoardAssets::playSound(path);
}

} // namespace rivetfall::ui::screen::game
