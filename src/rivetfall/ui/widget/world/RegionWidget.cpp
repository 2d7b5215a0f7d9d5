/*
 * Turns the layout's character grids into road pieces and node buttons, traces the roads between
 * nodes and walks the robot icon along them. Pieces and buttons must exist before tracing, which
 * reads both grids; setRegion then brings the progress that decides which roads and nodes are
 * usable. A triggered node leads to moveBotToNode, findPath picks the legs, and
 * performNextPathSegment and onSegmentWalked alternate until no leg is left. They share
 * _currentMovePath, which is unset when no walk is going on and set but empty between the last leg
 * and the arrival.
 */
#include "rivetfall/ui/widget/world/RegionWidget.hpp"

#include <cmath>
#include <set>

#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui::widget::world {

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Point;
using platform::display::Tween;
using platform::runtime::Function;
using platform::runtime::Value;
using tindrel::core::AudioManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::utils::Debugger;

namespace {

const std::string OWNER = "RegionWidget";
const std::string GROUP_SFX = "GROUP_SFX";

// A row that is not a string counts as empty, so it places nothing while the rows after it keep
// their numbers.
std::string textAt(const Value& list, std::size_t i)
{
    const Value& item = list.at(i);
    return item.isString() ? item.toString() : std::string();
}

} // namespace

void RegionWidget::init()
{
    SpriteBase::init();
    _nodeLayer = requiredChild<SpriteBase>(*this, "nodeLayer", OWNER);
    _pathLayer = requiredChild<SpriteBase>(*this, "pathLayer", OWNER);
    _robotIcon = requiredChild<platform::display::DisplayObject>(*this, "robotIcon", OWNER);
    // The icon is placed at a node button's position, so it must not take the touches meant for
    // that button.
    _robotIcon->setTouchable(false);
    _repairButton = requiredChild<ButtonBase>(*this, "repairBtn", OWNER);
    _repairButton->setVisible(false);
    // The flag keeps a repeated init from registering the listeners twice; dispose clears it when
    // it removes them.
    if (!_listening) {
        _listening = true;
        _repairButton->addEventListener(ButtonBase::TRIGGERED,
                                        EventListener::member(this, &RegionWidget::onRepairTriggered));
        for (const auto& name : {events::RivetfallEvents::ITEM_EQUIPPED, events::RivetfallEvents::ITEM_REPAIRED})
            tindrel::events::GlobalEventBus::addEventListener(
                name, EventListener::member(this, &RegionWidget::onEquipmentChanged));
    }
}

void RegionWidget::setupFromLayout(const Value& itemDescriptor)
{
    // The base setup comes first because it ends in init, which finds the layers that the pieces
    // and buttons are added to.
    SpriteBase::setupFromLayout(itemDescriptor);
    if (const Value* width = itemDescriptor.find("tileWidth"); width && width->isNumber())
        _tileWidth = static_cast<int>(width->toNumber());
    // Cells are square. The width is cut to a whole number, so 64.5 becomes 64, and without a
    // numeric "tileWidth" the previous value stays.
    _tileHeight = _tileWidth;
    createPieces(itemDescriptor.get("pathGrid"), itemDescriptor.get("pathImages"));
    createNodeButtons(itemDescriptor.get("nodeGrid"), itemDescriptor.get("nodeImages"));
    tracePaths();
}

void RegionWidget::createPieces(const Value& pathGrid, const Value& pathImages)
{
    if (!pathGrid.isList() || !pathImages.isMap())
        return;
    auto& layouts = tindrel::core::LayoutManager::instance();
    for (std::size_t row = 0; row < pathGrid.size(); ++row) {
        const std::string line = textAt(pathGrid, row);
        for (std::size_t column = 0; column < line.size(); ++column) {
            // Each character of a row is a key into the images map, and one without an entry
            // leaves its cell out of the grid. The entry may be one layout name or a list of
            // names, which puts several pieces into the same cell.
            const Value* images = pathImages.find(std::string(1, line[column]));
            if (!images)
                continue;
            std::vector<std::string> names;
            if (images->isList()) {
                for (std::size_t i = 0; i < images->size(); ++i)
                    names.push_back(textAt(*images, i));
            } else {
                names.push_back(images->toString());
            }
            // The cell is created even when the list of names is empty, which is why tracing tests
            // for an empty cell as well as for a missing one.
            auto& cell = _pathGrid[gridKey(static_cast<int>(row), static_cast<int>(column))];
            for (const auto& name : names) {
                auto piece = std::dynamic_pointer_cast<PathComponentSprite>(layouts.createLayout(name));
                if (!piece)
                    throw platform::runtime::Error("The path layout [" + name + "] does not build a path piece.");
                piece->row = static_cast<int>(row);
                piece->column = static_cast<int>(column);
                // The column gives x and the row gives y: with tiles of 64, row 2 and column 3
                // place the piece at (192, 128).
                piece->setX(static_cast<double>(column) * _tileWidth);
                piece->setY(static_cast<double>(row) * _tileHeight);
                _pathLayer->addChild(piece);
                cell.push_back(std::move(piece));
            }
        }
    }
}

void RegionWidget::createNodeButtons(const Value& nodeGrid, const Value& nodeImages)
{
    if (!nodeGrid.isList() || !nodeImages.isMap())
        return;
    auto& layouts = tindrel::core::LayoutManager::instance();
    for (std::size_t row = 0; row < nodeGrid.size(); ++row) {
        const std::string line = textAt(nodeGrid, row);
        for (std::size_t column = 0; column < line.size(); ++column) {
            // Characters without a map entry are plain background. An entry needs "layout" for the
            // button to build and "name", the key by which the region's nodes and the roads refer
            // to it.
            const Value* entry = nodeImages.find(std::string(1, line[column]));
            if (!entry || !entry->isMap())
                continue;
            const std::string layout = entry->get("layout").toString();
            auto button = std::dynamic_pointer_cast<MapNodeButton>(layouts.createLayout(layout));
            if (!button)
                throw platform::runtime::Error("The node layout [" + layout + "] does not build a map node button.");
            button->setX(static_cast<double>(column) * _tileWidth);
            button->setY(static_cast<double>(row) * _tileHeight);
            button->nodeName = entry->get("name").toString();
            button->setName(SpriteBase::WIDGET_PREFIX + button->nodeName);
            _nodeLayer->addChild(button);
            // The button stays disabled until updateNodeStates finds its node active in a region.
            button->setEnabled(false);
            button->setTriggerPhase(ButtonBase::PHASE_BEGAN);
            button->addEventListener(ButtonBase::TRIGGERED,
                                     EventListener::member(this, &RegionWidget::onNodeTriggered));
            // The key has the same form as in the piece grid, so tracing can look up a node's
            // pieces and recognise a cell that holds a node.
            _nodeButtons[gridKey(static_cast<int>(row), static_cast<int>(column))] = std::move(button);
        }
    }
}

// Follows the roads outwards from every node button that shares a cell with pieces, one trace per
// side. A trace moves cell by cell until it reaches a cell with a node or fails; where the road
// forks, it is copied for each further way out. Traces that reached a node are stored in _paths at
// the end, and failed ones are logged and dropped.
void RegionWidget::tracePaths()
{
    const auto& opposite = PathComponentSprite::OPPOSITE_PATH_DIR;
    const std::string middle = PathComponentSprite::MIDDLE;
    struct Trace {
        PathBuildingData data;
        bool failed = false;
    };
    std::vector<Trace> traces;
    for (const auto& [key, button] : _nodeButtons) {
        const auto cell = _pathGrid.find(key);
        if (cell == _pathGrid.end())
            continue;
        // Several pieces in the node's cell may have the same side; only the first starts a trace,
        // so one exit is not followed twice.
        std::set<std::string> seeded;
        for (const auto& piece : cell->second)
            for (const auto& side : piece->directions()) {
                if (!seeded.insert(side).second)
                    continue;
                Trace trace;
                trace.data.startingNodeName = button->nodeName;
                trace.data.nextDir = side;
                // The walker starts in the middle of the node's cell, so the first step runs from
                // the middle to the chosen side.
                trace.data.pathNodes.push_back({piece, middle, side});
                traces.push_back(std::move(trace));
            }
    }

    const auto fail = [](Trace& trace, const std::string& text) {
        Debugger::logError(Debugger::classCaller<RegionWidget>(), text);
        trace.failed = true;
    };
    // The list grows while it is walked: branches appended below are picked up by later turns, so
    // the size must be read afresh each time.
    for (std::size_t i = 0; i < traces.size(); ++i) {
        while (!traces[i].failed && !traces[i].data.endingNodeName) {
            auto& trace = traces[i];
            auto& data = trace.data;
            const auto& last = *data.pathNodes.back().comp;
            const std::string heading = *data.nextDir;
            // Example: leaving row 2, column 3 by "d" leads to row 3, column 3, which must then be
            // entered by "u".
            int row = last.row, column = last.column;
            if (heading == PathComponentSprite::DOWN)
                ++row;
            else if (heading == PathComponentSprite::UP)
                --row;
            else if (heading == PathComponentSprite::RIGHT)
                ++column;
            else
                --column;
            const std::string from = gridKey(last.row, last.column);
            const std::string to = gridKey(row, column);
            const auto cell = _pathGrid.find(to);
            if (cell == _pathGrid.end() || cell->second.empty()) {
                fail(trace, "There a path does not connect with another path node!  From: " + from + " to " + to);
                break;
            }
            // Each side of the cell belongs to the first piece that has it, in the cell's order.
            std::vector<std::pair<std::string, std::shared_ptr<PathComponentSprite>>> sides;
            for (const auto& piece : cell->second)
                for (const auto& side : piece->directions()) {
                    const bool mapped =
                        std::any_of(sides.begin(), sides.end(), [&](const auto& entry) { return entry.first == side; });
                    if (mapped)
                        Debugger::logWarning(Debugger::classCaller<RegionWidget>(),
                                             "There are two path nodes going [" + side + "] at grid: " + from);
                    else
                        sides.emplace_back(side, piece);
                }
            // Roads join only where sides face each other. The neighbouring cell needs a piece
            // with the opposite side, otherwise the road ends in nothing and the trace fails.
            const std::string entry = opposite.at(heading);
            const auto entering =
                std::find_if(sides.begin(), sides.end(), [&](const auto& mapped) { return mapped.first == entry; });
            if (entering == sides.end()) {
                fail(trace, "There a path does not connect with an opposite direction path node!  From: " + from +
                                " to " + to);
                break;
            }
            const auto enteringPiece = entering->second;
            // Entering a piece the trace already holds would send it round for ever, so this check
            // is what makes the loop end on a ring without nodes.
            if (data.doesContainNode(enteringPiece.get())) {
                fail(trace, "Circular path detected!  From: " + from + " to " + to);
                break;
            }
            // The step is first recorded as ending in the middle. That is final if the cell holds
            // a node; otherwise the exit is filled in below when the same piece carries the road
            // on.
            data.pathNodes.push_back({enteringPiece, entry, middle});
            // Any node ends the trace, so a road joins two neighbouring nodes and longer trips are
            // put together from several roads by findPath.
            if (const auto node = _nodeButtons.find(to); node != _nodeButtons.end()) {
                data.endingNodeName = node->second->nodeName;
                data.nextDir.reset();
                break;
            }
            std::vector<std::pair<std::string, std::shared_ptr<PathComponentSprite>>> onwards;
            for (const auto& mapped : sides)
                if (mapped.first != entry)
                    onwards.push_back(mapped);
            if (onwards.empty()) {
                fail(trace, "There a path does not connect with another path node!  From: " + from + " to " + to);
                break;
            }
            // The copy must be taken before the loop, since its first turn changes the trace
            // itself and the other branches have to start from the state at the fork.
            const PathBuildingData onEntering = data.copy();
            std::vector<Trace> branches;
            for (std::size_t n = 0; n < onwards.size(); ++n) {
                const auto& [side, piece] = onwards[n];
                Trace branch;
                // The first way out continues the trace in hand and each further one gets a new
                // trace. With exits "r" and "d" in that order, this trace goes right and one
                // branch goes down.
                PathBuildingData& target = n == 0 ? data : (branch.data = onEntering.copy(), branch.data);
                // One piece may carry the road through, as with "l" to "r", and then its step just
                // gets an exit. If another piece in the cell has the exit, the walker changes
                // pieces in the middle, so a second step starts there.
                if (piece == enteringPiece)
                    target.pathNodes.back().endingDir = side;
                else
                    target.pathNodes.push_back({piece, middle, side});
                target.nextDir = side;
                if (n > 0)
                    branches.push_back(std::move(branch));
            }
            // Appending may move the list, so the trace in hand is not touched after this.
            for (auto& branch : branches)
                traces.push_back(std::move(branch));
        }
    }

    for (const auto& trace : traces) {
        if (trace.failed || !trace.data.endingNodeName)
            continue;
        const std::string key = data::RegionData::getPathKey(trace.data.startingNodeName, *trace.data.endingNodeName);
        // The first trace stored under a key wins. A road is usually found from both of its ends,
        // and this keeps a single record of it.
        if (_paths.contains(key))
            continue;
        auto path = std::make_shared<DisplayPathData>();
        // Notes the tracing direction by name order, so that a leg can tell whether to reverse the
        // steps: a trace from "b" to "a" is backwards.
        path->backwards = *trace.data.endingNodeName < trace.data.startingNodeName;
        path->nodes = trace.data.pathNodes;
        _paths.emplace(key, std::move(path));
    }
}

std::shared_ptr<MapNodeButton> RegionWidget::nodeButtonNamed(const std::string& nodeName) const
{
    for (const auto& [key, button] : _nodeButtons)
        if (button->nodeName == nodeName)
            return button;
    return nullptr;
}

// Without a region, or for a name the region does not know, the answer is false.
bool RegionWidget::isNodeActive(const std::string& nodeName) const
{
    const auto* node = _region ? _region->getNode(nodeName) : nullptr;
    return node && node->isActive();
}

// A road is usable when both end nodes are active, at least one end lets the robot through, and
// every active condition in the road's record is satisfied. A road without a record has no
// conditions to meet.
bool RegionWidget::isPathActive(const std::string& pathKey) const
{
    if (!_region)
        return false;
    const auto [first, second] = data::RegionData::getNodeNamesFromPathKey(pathKey);
    if (!isNodeActive(first) || !isNodeActive(second))
        return false;
    // A node that is no mission lets the robot through; a mission does so once it has been beaten.
    // The lookup is not null here because both nodes have just passed isNodeActive.
    const auto opensTheWay = [this](const std::string& nodeName) {
        const auto* node = _region->getNode(nodeName);
        const auto mission = std::dynamic_pointer_cast<data::MissionNode>(node->data());
        if (!mission)
            return true;
        const auto* player = data::player::PlayerInfo::current();
        const auto* info = player ? player->getMissionsByKey(mission->missionKey()) : nullptr;
        return info && info->numTimesBeat > 0;
    };
    if (!opensTheWay(first) && !opensTheWay(second))
        return false;
    const auto& records = _region->data()->paths();
    if (const auto record = records.find(pathKey); record != records.end())
        for (const auto& condition : record->second->activeConditions())
            if (!condition->isSatisfied())
                return false;
    return true;
}

// Needs a region, which setRegion makes sure of before calling.
void RegionWidget::updatePathStates()
{
    const auto& records = _region->data()->paths();
    // The unusable roads first: a piece shared with a usable road shows the usable one's state.
    for (const bool pass : {false, true})
        for (const auto& [key, path] : _paths) {
            const bool active = isPathActive(key);
            if (active != pass)
                continue;
            const auto record = records.find(key);
            // Hiding applies only to unusable roads: one marked hidden appears as soon as it
            // becomes active, and an unmarked one shows its inactive look until then.
            const bool hidden = record != records.end() && record->second->isHidden();
            for (const auto& step : path->nodes) {
                step.comp->setActive(active);
                step.comp->setVisible(active || !hidden);
            }
        }
}

void RegionWidget::updateNodeStates()
{
    if (!_region)
        return;
    for (const auto& [key, button] : _nodeButtons) {
        auto* node = _region->getNode(button->nodeName);
        // A button whose name the region does not know keeps the state it had.
        if (!node)
            continue;
        button->setNodeDescriptor(node);
        button->setEnabled(node->isActive());
    }
}

void RegionWidget::setRegion(data::player::RegionInfo* region)
{
    _region = region;
    if (!_region)
        return;
    // The robot must be placed before the repair button is updated, because the button copies the
    // icon's position.
    updatePathStates();
    updateNodeStates();
    placeRobotOnCurrentNode();
    updateRepairButton();
}

void RegionWidget::placeRobotOnCurrentNode()
{
    const auto key = _region->currentNodeKey();
    const auto button = key ? nodeButtonNamed(*key) : nullptr;
    if (!button)
        return;
    // Button positions are relative to the node layer, so its offset is added: a button at x 128
    // in a layer at x 10 puts the icon at 138. Without a current node, or a button for it, the
    // icon stays put.
    _robotIcon->setX(button->x() + _nodeLayer->x());
    _robotIcon->setY(button->y() + _nodeLayer->y());
}

// Starts a walk or redirects the one going on. The leg at the front is always finished, since the
// robot may be halfway along it; later legs are dropped and the new route begins at that leg's
// end.
void RegionWidget::moveBotToNode(const std::string& destination)
{
    if (!_region)
        return;
    std::string start = _region->currentNodeKey().value_or("");
    if (_currentMovePath) {
        // An empty list means the last leg is done and the arrival is still queued. The current
        // node is then already the right start, and resizing would add a blank leg without a road.
        if (!_currentMovePath->empty()) {
            _currentMovePath->resize(1);
            start = _currentMovePath->front().endingNode;
        }
    }
    _repairButton->setVisible(false);
    // During a walk this ends the trip at the front leg's destination, as the later legs are
    // already gone.
    if (destination == start) {
        updateRepairButton();
        return;
    }
    const auto route = findPath(start, destination);
    if (route.empty()) {
        Debugger::logWarning(this, "Unable to find path between: " + start + " - " + destination);
        // The robot stays where it stands, and so does its repair button; a walk going on
        // shows it again at its end.
        if (!_currentMovePath)
            updateRepairButton();
        return;
    }
    if (_currentMovePath) {
        // The running walk picks up the added legs by itself; starting a segment here would
        // animate the icon twice.
        _currentMovePath->insert(_currentMovePath->end(), route.begin(), route.end());
        return;
    }
    _currentMovePath.emplace(route.begin(), route.end());
    performNextPathSegment();
}

// Returns the legs from start to end, or an empty list if no usable way exists. A usable direct
// road is taken at once; otherwise each usable road to an unvisited neighbour is tried and the
// rest solved by recursion. Fewest legs wins, not the shortest distance: A-B-D beats A-C-E-D even
// if its roads are longer.
std::vector<RobotPathSegment> RegionWidget::findPath(const std::string& start, const std::string& end,
                                                     std::vector<std::string> used) const
{
    const std::string direct = data::RegionData::getPathKey(start, end);
    if (const auto path = _paths.find(direct); path != _paths.end() && isPathActive(direct))
        return {RobotPathSegment{path->second, start, end}};
    // The list is passed by value, so nodes visited in one branch do not block another, while
    // within a branch no node is entered twice and the recursion ends.
    used.push_back(start);
    std::optional<std::vector<RobotPathSegment>> best;
    for (const auto& [key, path] : _paths) {
        const auto [first, second] = data::RegionData::getNodeNamesFromPathKey(key);
        if (first != start && second != start)
            continue;
        const std::string neighbour = first == start ? second : first;
        if (std::find(used.begin(), used.end(), neighbour) != used.end() || !isPathActive(key))
            continue;
        auto onwards = findPath(neighbour, end, used);
        if (onwards.empty())
            continue;
        onwards.insert(onwards.begin(), RobotPathSegment{path, start, neighbour});
        // On a tie the route found first is kept, which follows the order of _paths.
        if (!best || onwards.size() < best->size())
            best = std::move(onwards);
    }
    return best.value_or(std::vector<RobotPathSegment>{});
}

void RegionWidget::performNextPathSegment()
{
    _nextSegmentQueued = false;
    if (_disposed || !_currentMovePath)
        return;
    const bool haveAudio = AudioManager::hasInstance();
    // No legs left means the robot has arrived.
    if (_currentMovePath->empty()) {
        // The arrival may change the region, which takes this widget off the map.
        const auto keep = self();
        // The walk is cleared before the arrival action, so a move requested by that action starts
        // a walk of its own instead of being added to the finished one.
        _currentMovePath.reset();
        Debugger::log(this, "The robot reached [" + _region->currentNodeKey().value_or("") + "]");
        if (auto* node = _region->currentNode())
            node->data()->performRobotArrivedAction();
        if (_disposed)
            return;
        updateRepairButton();
        if (haveAudio) {
            AudioManager::instance().stopSound(GROUP_SFX, WALK_SOUND);
            AudioManager::instance().playSound(GROUP_SFX, ARRIVE_SOUND);
        }
        return;
    }
    // The looping sound is requested at the start of each leg and stopped on arrival.
    if (haveAudio)
        AudioManager::instance().playSound(GROUP_SFX, WALK_SOUND, 0, AudioManager::INFINITE_LOOP, false, nullptr, false,
                                           AudioManager::IGNORE);

    const RobotPathSegment& segment = _currentMovePath->front();
    // A leg walked against its tracing direction takes the steps in reverse and swaps the sides of
    // each: a step from "m" to "r" is then entered by "r" and left at "m".
    const bool flip = segment.shouldFlipDirection();
    auto* iconParent = _robotIcon->parent();
    std::vector<Point> points;
    for (const auto& step : segment.pathNodesInOrder()) {
        const std::string& entry = flip ? step.endingDir : step.startingDir;
        const std::string& exit = flip ? step.startingDir : step.endingDir;
        // Points are in the piece's own coordinates and the icon moves in its parent's, so they
        // are converted through global coordinates.
        for (const auto& local : step.comp->getMovePoints(entry, exit))
            points.push_back(iconParent ? iconParent->globalToLocal(step.comp->localToGlobal(local)) : local);
    }
    for (const auto& tween : _segmentTweens)
        removeAnimatable(tween.get());
    _segmentTweens.clear();
    Point from{_robotIcon->x(), _robotIcon->y()};
    std::shared_ptr<Tween> first, previous;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Dividing the distance by a fixed speed gives a stretch twice as long twice the time.
        const double distance = std::hypot(points[i].x - from.x, points[i].y - from.y);
        std::string transition = platform::display::Transitions::LINEAR;
        // The leg speeds up on its first stretch and slows down on its last. A node, one straight
        // piece and a node give four points: ease in, linear, linear, ease out. A lone point has
        // to do both.
        if (points.size() == 1)
            transition = platform::display::Transitions::EASE_IN_OUT;
        else if (i == 0)
            transition = platform::display::Transitions::EASE_IN;
        else if (i + 1 == points.size())
            transition = platform::display::Transitions::EASE_OUT;
        auto tween = std::make_shared<Tween>(_robotIcon, distance / PIXELS_PER_SECOND, transition);
        tween->moveTo(points[i].x, points[i].y);
        // Only the first tween is added to the animation; each of the others is started by the one
        // before it.
        if (previous)
            previous->setNextTween(tween);
        else
            first = tween;
        _segmentTweens.push_back(tween);
        previous = tween;
        from = points[i];
    }
    // A leg without points has no tween to report its end, so it is completed directly and the
    // walk goes on.
    if (!first) {
        onSegmentWalked();
        return;
    }
    previous->setOnComplete(Function::keyed(this, "segmentWalked", [this] { onSegmentWalked(); }));
    addAnimatable(first);
}

void RegionWidget::onSegmentWalked()
{
    if (_disposed || !_currentMovePath || _currentMovePath->empty())
        return;
    // The name is copied because removing the leg destroys the string it comes from.
    const std::string reached = _currentMovePath->front().endingNode;
    _currentMovePath->pop_front();
    _region->setCurrentNodeByKey(reached);
    _segmentTweens.clear();
    // The next leg, or the arrival, waits for the next run of the game loop instead of starting
    // inside the tween's callback. The key lets dispose withdraw the queued call, and the flag
    // turns it into a no-op once a segment has begun.
    _nextSegmentQueued = true;
    if (auto* loop = tindrel::Engine::gameLoop())
        loop->queueForNextRunLoop(Function::keyed(this, "nextSegment", [this] {
            if (_nextSegmentQueued)
                performNextPathSegment();
        }));
}

void RegionWidget::updateRepairButton()
{
    const auto* player = data::player::PlayerInfo::current();
    // The button shows only if there is a player with an active robot and at least one empty or
    // broken equipment slot; it is then moved to where the icon stands.
    const bool needed = player && player->activeRobot() && !player->getEmptyOrBrokenEquipmentSlots().empty();
    if (needed) {
        _repairButton->setX(_robotIcon->x());
        _repairButton->setY(_robotIcon->y());
    }
    _repairButton->setVisible(needed);
}

void RegionWidget::onNodeTriggered(Event& event)
{
    auto* button = dynamic_cast<MapNodeButton*>(event.currentTarget());
    if (!button || !_region)
        return;
    auto* node = _region->getNode(button->nodeName);
    if (!node)
        return;
    // A selection may take the map, and this widget with it, off the screen.
    const auto keep = self();
    // The name is copied first, as the selection action may remove the button. The action is told
    // whether the robot already stands on the node, and the move follows only if the widget
    // survived.
    const std::string name = button->nodeName;
    node->data()->performSelectionAction(_region->currentNodeKey() == name);
    if (!_disposed)
        moveBotToNode(name);
}

void RegionWidget::onRepairTriggered(Event&)
{
    tindrel::core::ScreenManager::instance().pushScreen(
        tindrel::core::ScreenManager::SCREEN_LAYER_MENU,
        tindrel::core::LayoutManager::instance().createScreen(BOT_LAB_SCREEN));
}

void RegionWidget::onEquipmentChanged(Event&)
{
    // During a walk the button stays as it is, since the arrival updates it.
    if (_region && !walking())
        updateRepairButton();
}

void RegionWidget::dispose()
{
    if (_disposed)
        return;
    // Set before anything is torn down, so that callbacks arriving meanwhile return early and a
    // second dispose does nothing.
    _disposed = true;
    _nextSegmentQueued = false;
    if (auto* loop = tindrel::Engine::gameLoop())
        loop->clearQueuedMethod(Function::keyed(this, "nextSegment", [] {}));
    // Listeners must go before the button map is cleared, as the map is how the buttons are
    // reached.
    for (const auto& [key, button] : _nodeButtons)
        button->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &RegionWidget::onNodeTriggered));
    if (_listening) {
        _listening = false;
        if (_repairButton)
            _repairButton->removeEventListener(ButtonBase::TRIGGERED,
                                               EventListener::member(this, &RegionWidget::onRepairTriggered));
        for (const auto& name : {events::RivetfallEvents::ITEM_EQUIPPED, events::RivetfallEvents::ITEM_REPAIRED})
            tindrel::events::GlobalEventBus::removeEventListener(
                name, EventListener::member(this, &RegionWidget::onEquipmentChanged));
    }
    _segmentTweens.clear();
    _currentMovePath.reset();
    _nodeButtons.clear();
    _pathGrid.clear();
    _paths.clear();
    _region = nullptr;
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::widget::world
