// rivetfall-tool puppet dump FILE: what a puppet file (.anm, .cmp, .pup) holds, as the puppet
// writer's description.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "PuppetWriter.hpp"
#include "platform/runtime/LocalFile.hpp"

int runPuppetCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "dump") {
        std::fprintf(stderr, "usage: rivetfall-tool puppet dump FILE\n");
        return 2;
    }
    std::string file;
    try {
        // The game reads puppet files through the bulk loader, as any asset.
        file = platform::runtime::LocalFile::read(args[1], platform::runtime::SizeLimit::ASSET_FILE);
    } catch (const platform::runtime::LocalFile::Unreadable& e) {
        std::fprintf(stderr, "rivetfall-tool puppet: cannot read %s: %s\n", args[1].c_str(), e.reason().c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const auto description = puppetwriter::PuppetWriter::describeFile(args[1], bytes);
    std::string text;
    try {
        text = description.dump(2);
    } catch (const puppetwriter::Json::type_error&) {
        // The only fault of a dump: a text of the file (a name, a key, a marker) that is not UTF-8.
        std::fprintf(stderr, "rivetfall-tool puppet: The puppet file [%s] holds a text that is not UTF-8\n",
                     args[1].c_str());
        return 1;
    }
    std::printf("%s\n", text.c_str());
    return 0;
}
