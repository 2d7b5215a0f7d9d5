#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::testing {

/// What a layout build needs, for one test: the engine's object constructor, the fake assets
/// and screen, an empty static-data store to put layout records in, and a fresh layout
/// manager. Everything is taken down again afterwards.
class LayoutEnvironment : public SpriteEnvironment {
  public:
    LayoutEnvironment()
    {
        utils::Debugger::enabled = true;
        utils::Debugger::verbosity = utils::Debugger::VERBOSITY_ALL;
        utils::Debugger::specificCaller.reset();
        Engine::setObjectConstructor(std::make_shared<core::ObjectConstructor>());
    }
    ~LayoutEnvironment()
    {
        core::LayoutManager::instance().dispose();
        core::LayoutManager::setAssetLoader(nullptr);
        data::StaticDataManager::dispose();
        Engine::setObjectConstructor(nullptr);
    }

    /// Files a layout record under that name, as a layout file's member would be.
    std::shared_ptr<data::LayoutData> store(const std::string& name, const std::string& recordJson)
    {
        auto record = std::make_shared<data::LayoutData>(name, platform::runtime::Value::parse(recordJson));
        data::StaticDataManager::instance().addParsedStaticData(data::StaticDataClass::of<data::LayoutData>(), record);
        return record;
    }
    /// Files {"layout": root item}.
    std::shared_ptr<data::LayoutData> storeRoot(const std::string& name, const std::string& rootItemJson)
    {
        return store(name, R"({"layout": )" + rootItemJson + "}");
    }

    /// Whether some captured line holds the text.
    bool logged(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

inline const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";
inline const std::string QUAD_SPRITE = "com.quorvane.tindrel.ui.widget.QuadSprite";

} // namespace tindrel::ui::testing
