#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rivetfall::data {

/// Loads the game's data files from a content folder into the static-data store through the
/// game's record classes, as the loading screen does, and reports what each file holds and
/// every error. Used by "rivetfall-tool data check" and the content validator. The store and
/// the engine's object constructor are the caller's: it installs the game's registry first and
/// disposes the store afterwards.
class GameDataCheck {
public:
    struct Record {
        std::string key;
        /// The record class as the store writes it: "[class RobotData]".
        std::string recordClass;
    };
    struct File {
        /// Relative to the content folder: "data/robots.json".
        std::string path;
        std::vector<Record> records;
    };
    struct Result {
        std::vector<File> files;
        /// One line per failure, in load order; a file that fails adds its records no further.
        std::vector<std::string> errors;
    };

    /// Loads every data file of the game under contentDir (the world files named by
    /// data/worlds/worlds.json included). Once every file loaded, it checks what a fight or a
    /// mission run needs beyond each record's own checks, one error line per failure, "FILE:
    /// RECORD.PATH: what is wrong": the robot types the agents name, each agent's behaviours and
    /// each mission's and step's rewards built as the game builds them, the agents and pools the
    /// steps and the level pools ("agentPoolLevels") name, a pool without an entry to draw, and
    /// the tuning values the rules cannot do without.
    static Result load(const std::string& contentDir);
    /// For every loaded mission, in store order, and each of its steps: `count` agent and level
    /// picks for a player of `playerLevel`, drawn from one generator seeded with `seed`. A pick
    /// that fails adds its error to result.errors.
    static std::vector<std::string> draws(std::uint64_t seed, int count, std::int32_t playerLevel, Result& result);
    /// The report: per file its path and one indented line per record, then the error count
    /// and one line per error.
    static std::string format(const Result& result, const std::vector<std::string>& drawLines = {});
};

} // namespace rivetfall::data
