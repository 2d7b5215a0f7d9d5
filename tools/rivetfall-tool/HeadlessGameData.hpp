#pragma once
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "ContentSettings.hpp"
#include "rivetfall/analytics/MissionQuestChain.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tools {

/// What a command that runs the game's rules on a content folder's data needs: the debugger's
/// output off, and the game's object constructor and its mission quests' lookup of the stored
/// worlds installed for its lifetime, as the game root installs them; and, from `load`,
/// the content's data-file key, so a built (encrypted) content folder reads as the game reads
/// it; when it goes, the analytics and the static data loaded meanwhile are disposed and the
/// constructor and settings removed.
class HeadlessGameData {
  public:
    HeadlessGameData()
    {
        // The store's log lines would echo every record to standard error.
        tindrel::utils::Debugger::enabled = false;
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
        rivetfall::analytics::MissionQuestChain::useStoredWorlds();
    }
    ~HeadlessGameData()
    {
        rivetfall::analytics::MissionQuestChain::setWorldMissionCount(nullptr);
        tindrel::analytics::AnalyticsManager::dispose();
        tindrel::data::StaticDataManager::dispose();
        tindrel::Engine::setObjectConstructor(nullptr);
    }
    HeadlessGameData(const HeadlessGameData&) = delete;
    HeadlessGameData& operator=(const HeadlessGameData&) = delete;

    /// Loads the data files of the content folder, with the key of the settings file given or
    /// else of its settings.json when it has one; false, with the check's report (or the
    /// settings file's fault) printed to stderr, when they hold errors.
    bool load(const std::string& dir, const std::optional<std::string>& settingsFile = std::nullopt)
    {
        try {
            _properties.emplace(ContentProperties::keyOf(dir, settingsFile));
        } catch (const platform::runtime::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return false;
        }
        const auto loaded = rivetfall::data::GameDataCheck::load(dir);
        if (loaded.errors.empty())
            return true;
        std::fputs(rivetfall::data::GameDataCheck::format(loaded).c_str(), stderr);
        return false;
    }

private:
    std::optional<ContentProperties> _properties;
};

} // namespace tools
