/*
 * Declares the tool's commands, flags and arguments to the CLI11 parser and turns their texts into
 * the option structs of one ToolCommandLine. The parser function calls one add function per
 * command; each registers its options with targets or callbacks that write into the caller's
 * object, so nothing is filled until the parse runs. A command's own callback records which
 * command was chosen, and the caller picks the function to run from that. Values that break a rule
 * are refused by throwing ToolArgumentError from within the parse.
 */
#include "ToolCommandLine.hpp"

#include <climits>
#include <sstream>

#include "ToolArguments.hpp"

namespace {

using Command = ToolCommandLine::Command;

/// A command of the tool, or the verb of one ("layout dump"): it names the command once parsed.
CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& description,
                     ToolCommandLine& into, Command command)
{
    // The callback holds a reference to the caller's object and a copy of the command, so the
    // object must still exist when the parse runs, long after this function has returned.
    CLI::App* sub = app::ProgramCommandLine::addCommand(parent, name, description);
    sub->callback([&into, command] { into.command = command; });
    return sub;
}

/// A command that takes one of the verbs added to it.
CLI::App* addVerbs(CLI::App& parent, const std::string& name, const std::string& description)
{
    CLI::App* sub = app::ProgramCommandLine::addCommand(parent, name, description);
    // Exactly one verb must follow, so "layout" alone is refused. The parent itself sets no
    // command; its verb does that through addCommand.
    sub->require_subcommand(1);
    return sub;
}

CLI::Option* addArgument(CLI::App& command, const std::string& name, std::string& target, const std::string& description)
{
    // The empty type name keeps the value's type out of the help, where the argument's own name
    // says enough.
    return command.add_option(name, target, description)->type_name("")->required();
}

/// --settings FILE: the settings file whose data-file key reads the content folder.
void addSettings(CLI::App& command, std::optional<std::string>& target)
{
    // The target is assigned only when the flag is given, so an empty optional still tells the
    // command to take the default file.
    command
        .add_option_function<std::string>(
            "--settings", [&target](const std::string& file) { target = file; },
            "The settings file with the data-file key (default: the content folder's settings.json)")
        ->type_name("FILE");
}

/// "1,0;2,1": the cells as row,column, separated by semicolons.
std::vector<std::pair<int, int>> parseCells(const std::string& text)
{
    // Cells keep the order and any repeats of the text: "1,0;2,1" gives (1,0) and then (2,1). An
    // empty text gives no cells.
    std::vector<std::pair<int, int>> cells;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ';')) {
        // Skips the empty pieces, so "1,0;;2,1" reads as two cells.
        if (item.empty())
            continue;
        // The split is at the first comma, and the rest must be a number as a whole: "1,2,3"
        // leaves "2,3" for the column and is refused. Without a comma both halves stay empty and
        // the same refusal follows.
        const std::size_t comma = item.find(',');
        const auto row =
            comma == std::string::npos ? std::nullopt : ToolArguments::parseWholeNumber(item.substr(0, comma));
        const auto column =
            comma == std::string::npos ? std::nullopt : ToolArguments::parseWholeNumber(item.substr(comma + 1));
        // The range is tested on the 64-bit numbers, before the casts below narrow them to int.
        // The message quotes the bad cell alone, not the whole list.
        if (!row || !column || *row > INT_MAX || *column > INT_MAX)
            throw ToolArgumentError("--remove needs cells as row,column;row,column, not \"" + item + "\"");
        cells.emplace_back(static_cast<int>(*row), static_cast<int>(*column));
    }
    return cells;
}

/// "1000x600": a width and a height, each above 0 and at most the largest side.
LayoutOptions::Size parseSize(const std::string& flag, const std::string& text)
{
    // Builds the error and leaves the throwing to the callers, so every way a size can fail gives
    // the same message with the flag and the full text.
    const auto refuse = [&] {
        return ToolArgumentError(flag + " needs a size WIDTHxHEIGHT, each side above 0 and at most " +
                                 std::to_string(static_cast<int>(LayoutOptions::MAX_SIDE)) + ", not \"" + text + "\"");
    };
    // The first x parts the sides: in "1000x600" it is at index 4, leaving "1000" and "600".
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw refuse();
    double w = 0;
    double h = 0;
    // stod reports a text without a number, or one out of range, by exceptions derived from
    // std::logic_error, which are turned into the tool's own refusal below. ToolArgumentError
    // derives from std::runtime_error through CLI11, so the refusals thrown inside this block pass
    // that catch untouched.
    try {
        std::size_t used = 0;
        w = std::stod(text.substr(0, x), &used);
        // stod stops quietly at the first character it cannot use, so the count it read must cover
        // the whole side. For "10ptx20" it reads 2 of 4 characters, and the size is refused.
        if (used != x)
            throw refuse();
        const std::string rest = text.substr(x + 1);
        h = std::stod(rest, &used);
        if (used != rest.size())
            throw refuse();
    } catch (const std::logic_error&) {
        throw refuse();
    }
    // The comparisons also refuse NaN and infinity, which stod reads.
    if (!(w > 0 && w <= LayoutOptions::MAX_SIDE) || !(h > 0 && h <= LayoutOptions::MAX_SIDE))
        throw refuse();
    return {w, h};
}

void addViewport(CLI::App& tool, ToolCommandLine& into)
{
    auto* c = addCommand(tool, "viewport", "The viewport and content scale the engine picks for a screen size", into,
                         Command::Viewport);
    // The least value of 1 refuses a screen side of 0. The two numbers are positional and are
    // filled in the order they are added here.
    ToolArguments::addWholeNumber(*c, "WIDTH", into.viewport.width, "The screen's width in pixels", 1)->required();
    ToolArguments::addWholeNumber(*c, "HEIGHT", into.viewport.height, "The screen's height in pixels", 1)->required();
    // MODE is optional: the callback does not run without it and the stretch setting keeps its
    // initial value. The spelling must match exactly, case included.
    c->add_option_function<std::string>(
         "MODE",
         [&into](const std::string& mode) {
             if (mode != "showAll" && mode != "noBorder")
                 throw ToolArgumentError("MODE needs showAll or noBorder, not \"" + mode + "\"");
             into.viewport.stretch = mode == "noBorder";
         },
         "showAll (the default) shows the whole stage; noBorder fills the screen")
        ->type_name("");
}

void addDataFile(CLI::App& tool, ToolCommandLine& into)
{
    auto* datafile = addVerbs(tool, "datafile", "A data file to or from its encrypted form, or its records (encrypt, decrypt, dump)");
    auto& o = into.dataFile;
    // Makes one verb of datafile. All three verbs select the same command, so the mode text is
    // what tells them apart afterwards.
    const auto verb = [&](const std::string& mode, const std::string& description) {
        auto* c = addCommand(*datafile, mode, description, into, Command::DataFile);
        // Uses the parse-complete callback because addCommand has already taken the ordinary one;
        // setting that again would replace it and lose the command. The mode is captured by copy,
        // since the parameter it comes from is gone by the time of the parse.
        c->parse_complete_callback([&o, mode] { o.mode = mode; });
        return c;
    };
    auto* encrypt = verb("encrypt", "A JSON file into the encrypted data-file form");
    auto* decrypt = verb("decrypt", "An encrypted data file back to its exact JSON text");
    auto* dump = verb("dump", "One line per record the static-data store builds from the file: key<TAB>[class X]");
    // The verbs share one set of targets. That works because a parse accepts a single verb, so no
    // two of them write the same field.
    for (auto* c : {encrypt, decrypt, dump}) {
        auto* key = c->add_option_function<std::string>(
                         "--key-file", [&o](const std::string& file) { o.keyFile = file; },
                         "The file whose first line is the key (never printed)")
                        ->type_name("FILE");
        // Encrypting and decrypting cannot do without a key. A dump also takes a plain file, so
        // there the flag stays optional and its help says when it is needed.
        if (c != dump)
            key->required();
        else
            key->description("The file whose first line is the key, for an encrypted file (never printed)");
        c->add_flag_callback("--no-compress", [&o] { o.compress = false; },
                             "The data inside the encryption is not compressed");
    }
    encrypt->add_flag("--reproducible", o.reproducible,
                      "Take the IV from the content, so the same file is written every time");
    dump->add_option("--attribute", o.attribute, "The member of the file's root that holds the records")
        ->type_name("KEY");
    dump->add_option("--class", o.recordClass, "The record class (default StaticData)")->type_name("NAME");
    // Positional values are handed out in the order of registration, so IN must be added before
    // OUT.
    for (auto* c : {encrypt, decrypt, dump}) {
        addArgument(*c, "IN", o.in, "The file to read");
        addArgument(*c, "OUT", o.out, "The file to write (- for standard output)");
    }
}

void addData(CLI::App& tool, ToolCommandLine& into)
{
    auto* data = addVerbs(tool, "data", "The game's data files of a content folder, their records and errors (check)");
    auto* c = addCommand(*data, "check", "Loads the data files through the game's records and prints them and "
                                         "every error", into, Command::Data);
    auto& o = into.data;
    addArgument(*c, "DIR", o.dir, "The content folder");
    c->add_option_function<std::vector<std::string>>(
         "--draws",
         [&o](const std::vector<std::string>& values) {
             // The flag takes exactly two values, the seed first: "--draws 7 3" sets seed 7 and
             // count 3. The seed may be any unsigned 64-bit number, while the count is capped at
             // MAX_DRAWS.
             o.seed = ToolArguments::wholeNumber<std::uint64_t>("--draws", values.at(0));
             o.count = ToolArguments::wholeNumber<int>("--draws", values.at(1), 0, DataOptions::MAX_DRAWS);
         },
         "Also N seeded agent and level picks for each mission step")
        ->expected(2)
        ->option_text("SEED N");
    // The description, the least and the largest value follow the target, so 0 is the lowest level
    // accepted.
    ToolArguments::addWholeNumber(*c, "--level", o.level, "The player's level for the picks (default 1)", 0,
                                  DataOptions::MAX_LEVEL)
        ->type_name("L");
    addSettings(*c, o.settingsFile);
}

void addLayout(CLI::App& tool, ToolCommandLine& into)
{
    auto* layout = addVerbs(tool, "layout", "The widget tree of a layout (dump)");
    auto* c = addCommand(*layout, "dump", "Builds a layout headless and prints its widget tree and preload lists",
                         into, Command::Layout);
    auto& o = into.layout;
    addArgument(*c, "LAYOUTFILE", o.file, "The layout file");
    addArgument(*c, "NAME", o.name, "The layout's name in the file");
    // Both sizes go through parseSize with their own flag name, so a refusal names the flag that
    // was wrong. Without the flag the field keeps its initial value.
    c->add_option_function<std::string>(
         "--stage", [&o](const std::string& text) { o.stage = parseSize("--stage", text); },
         "The stage's size (default 1280x800)")
        ->type_name("WxH");
    c->add_option_function<std::string>(
         "--texture", [&o](const std::string& text) { o.texture = parseSize("--texture", text); },
         "The size of the blank texture each asked-for texture is (default 64x64)")
        ->type_name("WxH");
}

void addCache(CLI::App& tool, ToolCommandLine& into)
{
    auto* cache = addVerbs(tool, "cache", "The version check and cache refresh against a store (refresh)");
    auto* c = addCommand(*cache, "refresh", "Runs the start-up version check, then keeps, clears or refreshes the "
                                            "cache as the loading screen does", into, Command::Cache);
    auto& o = into.cache;
    c->add_option("--base", o.base, "The store folder that holds versions.json")->type_name("URL")->required();
    c->add_option("--storage", o.storage, "The storage folder whose cache is refreshed")->type_name("DIR")->required();
    // The default in the help is put together from app::VERSION, so the text follows the constant.
    c->add_option("--version", o.version, std::string("The client version (default ") + app::VERSION + ")")
        ->type_name("V");
}

void addMission(CLI::App& tool, ToolCommandLine& into)
{
    auto* mission = addVerbs(tool, "mission", "One scripted run of a mission: its record, rewards and analytics (simulate)");
    auto* c = addCommand(*mission, "simulate", "One scripted run of a mission: its record, rewards and analytics",
                         into, Command::Mission);
    auto& o = into.mission;
    addArgument(*c, "DIR", o.dir, "The content folder");
    addArgument(*c, "MISSION", o.mission, "The mission's key");
    ToolArguments::addWholeNumber(*c, "--seed", o.seed, "The seed the fights are drawn from")
        ->type_name("S")
        ->required();
    c->add_option_function<std::string>(
         "--result",
         [&o](const std::string& result) {
             // The flag is required and takes these two words alone, so a run's ending is always a
             // stated choice and a typing error is not taken for a loss.
             if (result != "won" && result != "lost")
                 throw ToolArgumentError("--result needs won or lost, not \"" + result + "\"");
             o.won = result == "won";
         },
         "How the run ends")
        ->type_name("won|lost")
        ->required();
    addSettings(*c, o.settingsFile);
}

void addBoard(CLI::App& tool, ToolCommandLine& into)
{
    auto* c = addCommand(tool, "board", "A seeded chain board as text, then its refill", into, Command::Board);
    auto& o = into.board;
    ToolArguments::addWholeNumber(*c, "--seed", o.seed, "The board's seed")->type_name("N")->required();
    c->add_option("--layout", o.layoutFile, "A board layout (default: the 7 by 7 board)")->type_name("FILE");
    c->add_option("--pattern", o.patternFile, "A pattern of the board's first tiles")->type_name("FILE");
    // The text is parsed while the command line is read, so a malformed cell ends the tool before
    // any board is made. Whether a cell lies on the board is not checked here.
    c->add_option_function<std::string>(
         "--remove", [&o](const std::string& text) { o.removals = parseCells(text); },
         "Empty these cells, then refill the board")
        ->type_name("r,c;r,c");
    c->add_option_function<std::string>(
         "--freeze",
         [&o](const std::string& value) {
             // Any text but the two words must be a number. "5" sets the count to 5 and also stays
             // in freeze as text, while "ring" leaves the count alone. The last argument makes a
             // refusal read "--freeze needs ring, x or a whole number from 0 to ...".
             if (value != "ring" && value != "x")
                 o.freezeCount = ToolArguments::wholeNumber<int>("--freeze", value, 0, INT_MAX, "ring, x");
             o.freeze = value;
         },
         "Freeze the outer ring, the X, or N tiles at random")
        ->type_name("ring|x|N");
    ToolArguments::addWholeNumber(*c, "--bombs", o.bombs, "Add N bombs")->type_name("N");
}

void addAssets(CLI::App& tool, ToolCommandLine& into)
{
    auto* assets = addVerbs(tool, "assets", "Files of a content folder loaded headless, and what the asset registries hold (load)");
    auto* c = addCommand(*assets, "load", "Loads files of a content folder headless and prints what the asset "
                                          "registries hold", into, Command::Assets);
    addArgument(*c, "DIR", into.assets.dir, "The content folder");
    // Added after DIR, so the first positional value is the folder and those after it are the
    // files; at least one file must be given.
    c->add_option("FILE", into.assets.files, "The files to load, by their paths in the folder")
        ->type_name("")
        ->required();
    addSettings(*c, into.assets.settingsFile);
}

void addPuppet(CLI::App& tool, ToolCommandLine& into)
{
    auto* puppet = addVerbs(tool, "puppet", "What a puppet file (.anm, .cmp, .pup) holds (dump)");
    auto* c = addCommand(*puppet, "dump", "What a puppet file (.anm, .cmp, .pup) holds, as a puppet description",
                         into, Command::Puppet);
    addArgument(*c, "FILE", into.puppet.file, "The puppet file");
}

void addContent(CLI::App& tool, ToolCommandLine& into)
{
    auto* content = addVerbs(tool, "content", "Every data file and layout of a content folder and the assets they name (check)");
    auto* c = addCommand(*content, "check", "Checks every data file and layout of a content folder and the assets "
                                            "they name", into, Command::Content);
    // DIR is positional here, while fight and balance take their folder through --content.
    addArgument(*c, "DIR", into.content.dir, "The content folder");
    addSettings(*c, into.content.settingsFile);
}

void addFight(CLI::App& tool, ToolCommandLine& into)
{
    auto* c = addCommand(tool, "fight", "A whole mission played headless by the bot against the agents", into,
                         Command::Fight);
    auto& o = into.fight;
    // The folder, the mission and the seed are all named and all required, so a call states
    // everything that selects the fight and their order does not matter.
    c->add_option("--content", o.dir, "The content folder")->type_name("DIR")->required();
    c->add_option("--mission", o.mission, "The mission's key")->type_name("KEY")->required();
    ToolArguments::addWholeNumber(*c, "--seed", o.seed, "The seed the opponents are drawn from")
        ->type_name("N")
        ->required();
    c->add_flag("--log", o.log,
                "Also print a line per decision of either side (the game's --log writes the same lines), the "
                "mission's result and the boards played on");
    c->add_flag("--events", o.events, "Also print every event of the fight with its milliseconds");
    addSettings(*c, o.settingsFile);
}

void addBalance(CLI::App& tool, ToolCommandLine& into)
{
    auto* c = addCommand(tool, "balance", "Every mission of the campaign played by the bot for N seeds, as a table",
                         into, Command::Balance);
    auto& o = into.balance;
    c->add_option("--content", o.dir, "The content folder")->type_name("DIR")->required();
    // Seeds are counted from 1, so a count of 0 is refused: "--seeds 3" plays each mission for
    // seeds 1, 2 and 3.
    ToolArguments::addWholeNumber(
        *c, "--seeds", o.seeds,
        "Play each mission for seeds 1 to N (default " + std::to_string(BalanceOptions::DEFAULT_SEEDS) + ")", 1)
        ->type_name("N");
    // Assigned only when the flag is given; otherwise the field keeps its initial value and the
    // campaign is not narrowed to one mission.
    c->add_option_function<std::string>(
         "--mission", [&o](const std::string& key) { o.mission = key; }, "Play only the mission of this key")
        ->type_name("KEY");
    addSettings(*c, o.settingsFile);
}

} // namespace

// Each callback registered here writes through a reference to the caller's object and holds none
// to this function's locals, so the parser can be returned while that object stays where it is.
app::ProgramCommandLine ToolCommandLine::parser(ToolCommandLine& into)
{
    app::ProgramCommandLine cl("rivetfall-tool", "Command-line tools for the game's content and tests.");
    auto& tool = cl.app();
    // Exactly one command must be named, so a parse that succeeds has run one of the callbacks
    // that set the command.
    tool.require_subcommand(1);
    addViewport(tool, into);
    addDataFile(tool, into);
    addData(tool, into);
    addLayout(tool, into);
    addCache(tool, into);
    addMission(tool, into);
    addBoard(tool, into);
    addAssets(tool, into);
    addPuppet(tool, into);
    addContent(tool, into);
    addFight(tool, into);
    addBalance(tool, into);
    // After the commands, which would take it on.
    tool.footer("Each command has its own --help, as: rivetfall-tool layout dump --help");
    return cl;
}
