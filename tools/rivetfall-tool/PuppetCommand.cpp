// rivetfall-tool puppet dump FILE: what a puppet file (.anm, .cmp, .pup) holds, as the puppet
// writer's description.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "PuppetWriter.hpp"

int runPuppetCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "dump") {
        std::fprintf(stderr, "usage: rivetfall-tool puppet dump FILE\n");
        return 2;
    }
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "rivetfall-tool puppet: cannot read %s\n", args[1].c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
