/*
 * Walks every region of the given world files and compares it with the layout it names, collecting
 * the findings in one list and changing nothing. checkRegions finds the regions and fetches their
 * layout records; checkRegion then reads the layout's two grids of text, where a character's row
 * and column are a cell and the character is a key into an image map. Faults of the layout are
 * filed under the layout's file and name, faults of the region's own records under the world file
 * and a dotted path.
 */
#include "RegionCheck.hpp"

#include <map>
#include <set>

namespace tools {

using platform::runtime::Value;

namespace {

const char* const REGION_WIDGET = "com.quorvane.rivetfall.ui.widget.world.RegionWidget";

std::string textOf(const Value& v)
{
    // A missing or non-text value reads as the empty string, so the callers need no type checks of
    // their own.
    return v.isString() ? v.asString() : std::string();
}

/// The character at a cell of a grid of texts, or a blank.
char cellOf(const Value& grid, std::size_t row, std::size_t column)
{
    // Rows may differ in length or be absent: column 5 of a row "ab" reads as a blank, not past
    // its end.
    if (!grid.isList() || row >= grid.size())
        return ' ';
    const std::string line = textOf(grid.at(row));
    return column < line.size() ? line[column] : ' ';
}

void checkRegion(const std::string& regionKey, const Value& region, const std::string& file, const std::string& at,
                 const std::pair<std::string, Value>& layout, std::vector<RegionProblem>& problems)
{
    const auto& [layoutFile, record] = layout;
    const Value root = record.get("layout");
    const std::string name = textOf(region.get("layout"));
    const auto report = [&](const std::string& what) { problems.push_back({layoutFile, name, what}); };
    // A layout of another class ends the check with this one finding; the checks below would only
    // repeat it in other words.
    if (textOf(root.get("classType")) != REGION_WIDGET) {
        report("the layout of region [" + regionKey + "] builds no region map");
        return;
    }
    std::set<std::string> children;
    const Value items = root.get("items");
    for (std::size_t i = 0; items.isList() && i < items.size(); ++i)
        children.insert(textOf(items.at(i).get("id")));
    for (const char* child : {"nodeLayer", "pathLayer", "robotIcon", "repairBtn"})
        if (!children.count(child))
            report(std::string("the region map has no child [") + child + "]");
    for (const char* key : {"pathGrid", "nodeGrid"})
        if (!root.get(key).isList())
            report(std::string("the region map has no grid [") + key + "]");
    for (const char* key : {"pathImages", "nodeImages"})
        if (!root.get(key).isMap())
            report(std::string("the region map has no [") + key + "]");
    // The walk over the cells needs both of these. Their absence is already reported, so stopping
    // here avoids calling every node buttonless, but it also leaves the paths unchecked.
    if (!root.get("nodeGrid").isList() || !root.get("nodeImages").isMap())
        return;

    const Value nodes = region.get("nodes");
    const Value pathImages = root.get("pathImages");
    const Value nodeImages = root.get("nodeImages");
    const Value nodeGrid = root.get("nodeGrid");
    const std::size_t nodeCount = nodes.isMap() ? nodes.size() : 0;
    std::map<std::string, int> buttons;
    for (std::size_t row = 0; row < nodeGrid.size(); ++row) {
        const std::string line = textOf(nodeGrid.at(row));
        for (std::size_t column = 0; column < line.size(); ++column) {
            // A character that is no key of nodeImages, or whose entry is no map, marks a cell
            // without a button.
            const Value entry = nodeImages.get(std::string(1, line[column]));
            if (!entry.isMap())
                continue;
            const std::string node = textOf(entry.get("name"));
            const std::string cell = std::to_string(row) + "|" + std::to_string(column);
            // Counted before the name is checked. A name the region lacks is reported here and
            // does no harm below, where the region's own nodes alone are looked up.
            ++buttons[node];
            if (!nodes.isMap() || !nodes.has(node))
                report("the button at " + cell + " names no node of region [" + regionKey + "]: [" + node + "]");
            const char piece = cellOf(root.get("pathGrid"), row, column);
            // A region of one node needs no road, so its button may stand anywhere. Otherwise the
            // character at the same cell of pathGrid must be a key of pathImages.
            if (nodeCount > 1 && !(pathImages.isMap() && pathImages.has(std::string(1, piece))))
                report("the button of node [" + node + "] at " + cell + " stands on no road piece");
        }
    }
    for (const auto& [node, descriptor] : nodes.isMap() ? nodes.asMap() : platform::runtime::ValueMap()) {
        const int count = buttons.count(node) ? buttons.at(node) : 0;
        // Catches both directions: a node no button names gives 0, and one whose character stands
        // in two cells gives 2.
        if (count != 1)
            problems.push_back(
                {file, at + ".nodes." + node,
                 "node [" + node + "] has " + std::to_string(count) + " buttons in layout [" + name + "]"});
    }
    const Value paths = region.get("paths");
    for (const auto& [key, path] : paths.isMap() ? paths.asMap() : platform::runtime::ValueMap()) {
        for (const char* end : {"node1", "node2"}) {
            const std::string node = textOf(path.get(end));
            if (!nodes.isMap() || !nodes.has(node))
                problems.push_back({file, at + ".paths." + key + "." + end, "the path joins no node [" + node + "]"});
        }
    }
}

} // namespace

std::vector<RegionProblem>
checkRegions(const std::vector<std::pair<std::string, Value>>& worldFiles,
             const std::function<const std::pair<std::string, Value>*(const std::string&)>& layoutRecord)
{
    std::vector<RegionProblem> problems;
    for (const auto& [file, data] : worldFiles) {
        const Value worlds = data.get("worlds");
        for (const auto& [worldKey, world] : worlds.isMap() ? worlds.asMap() : platform::runtime::ValueMap()) {
            const Value regions = world.get("regions");
            for (const auto& [regionKey, region] : regions.isMap() ? regions.asMap() : platform::runtime::ValueMap()) {
                const std::string at = "worlds." + worldKey + ".regions." + regionKey;
                const std::string layout = textOf(region.get("layout"));
                if (layout.empty()) {
                    problems.push_back({file, at, "the region names no layout"});
                    continue;
                }
                // A null record means the name is unknown, and the region is passed over without a
                // finding.
                if (const auto* record = layoutRecord(layout))
                    checkRegion(regionKey, region, file, at, *record, problems);
            }
        }
    }
    return problems;
}

} // namespace tools
