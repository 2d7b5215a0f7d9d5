#pragma once
#include <string>
#include <vector>

// Each subcommand of rivetfall-tool takes the arguments after its name and returns the exit status.
int runViewportCommand(const std::vector<std::string>& args);
int runDataFileCommand(const std::vector<std::string>& args);
int runLayoutCommand(const std::vector<std::string>& args);
int runDataCommand(const std::vector<std::string>& args);
int runCacheCommand(const std::vector<std::string>& args);
int runMissionCommand(const std::vector<std::string>& args);
int runFightCommand(const std::vector<std::string>& args);
int runBoardCommand(const std::vector<std::string>& args);
int runAssetsCommand(const std::vector<std::string>& args);
int runPuppetCommand(const std::vector<std::string>& args);
int runContentCommand(const std::vector<std::string>& args);
int runBalanceCommand(const std::vector<std::string>& args);
