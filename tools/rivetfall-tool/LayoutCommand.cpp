#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "HeadlessLayout.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

// rivetfall-tool layout dump LAYOUTFILE NAME [--stage WxH] [--texture WxH]
// Builds the named layout of a layout file headless (null renderer; every texture asked for is
// a blank one of the --texture size, 64x64 unless given) on a stage of the --stage size (1280x800
// unless given) and prints the widget tree, one line per object built from a layout item: its
// name indented two blanks per level, its class, and x, y, width and height in its parent's
// space; then the layout's preload lists ("assets" and "layouts", each followed by its entries).
// Warnings and errors of the build go to standard error.

namespace {

std::string number(double value)
{
    return platform::runtime::Value(value).toString();
}

/// The class as layout files name it: the qualified name with dots throughout.
std::string classKey(const platform::display::DisplayObject& object)
{
    std::string name = object.qualifiedClassName();
    for (auto at = name.find("::"); at != std::string::npos; at = name.find("::", at))
        name.replace(at, 2, ".");
    return name;
}

/// Objects built from layout items carry the widget prefix; the rest (images, a quad sprite's
/// quad) belong to their widget and are not listed, but the walk goes through them.
void dumpTree(const platform::display::DisplayObject& object, int depth, std::string& out)
{
    int childDepth = depth;
    if (object.name().rfind(tindrel::ui::SpriteBase::WIDGET_PREFIX, 0) == 0) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + object.name() + " " + classKey(object) + " " +
               number(object.x()) + " " + number(object.y()) + " " + number(object.width()) + " " +
               number(object.height()) + "\n";
        childDepth = depth + 1;
    }
    if (const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object))
        for (int i = 0; i < container->numChildren(); ++i)
            dumpTree(*container->getChildAt(i), childDepth, out);
}

int run(const LayoutOptions& o)
{
    namespace data = tindrel::data;
    data::DataFile::add(o.file, data::parser::StaticDataJSONParser::parserClass(),
                        {{"", data::StaticDataClass::of<data::LayoutData>()}});

    const tools::HeadlessLayout headless(o.stage.width, o.stage.height, o.texture.width, o.texture.height);
    const auto record = data::LayoutData::getLayoutData(o.name);
    const auto root = tindrel::core::LayoutManager::instance().createLayout(o.name);
    std::string out;
    if (root)
        dumpTree(*root, 0, out);
    out += "assets";
    for (const auto& path : record->getAssetPaths())
        out += " " + path;
    out += "\nlayouts";
    for (const auto& layout : record->getSubLayouts())
        out += " " + layout;
    out += "\n";
    std::fputs(out.c_str(), stdout);

    if (root)
        root->dispose();
    return root ? 0 : 1;
}

} // namespace

int runLayoutCommand(const LayoutOptions& options)
{
    // The build's progress lines would bury the warnings that matter to a content author.
    tindrel::utils::Debugger::verbosity = tindrel::utils::Debugger::VERBOSITY_WARNING;
    return run(options);
}
