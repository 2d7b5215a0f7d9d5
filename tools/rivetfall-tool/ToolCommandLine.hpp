#pragma once
#include "Commands.hpp"
#include "app/ProgramCommandLine.hpp"

/// rivetfall-tool's command line: one subcommand per command (some with a verb of their own,
/// as "layout dump"), each with its flags and its --help. The parse names the command asked
/// for and fills its options; numbers are read the strict way of ToolArguments.
struct ToolCommandLine {
    enum class Command { None, Viewport, DataFile, Data, Layout, Cache, Mission, Board, Assets, Puppet, Content, Fight,
                         Balance };

    Command command = Command::None;
    ViewportOptions viewport;
    DataFileOptions dataFile;
    DataOptions data;
    LayoutOptions layout;
    CacheOptions cache;
    MissionOptions mission;
    BoardOptions board;
    AssetsOptions assets;
    PuppetOptions puppet;
    ContentOptions content;
    FightOptions fight;
    BalanceOptions balance;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(ToolCommandLine& into);
};
