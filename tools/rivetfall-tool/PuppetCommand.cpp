// rivetfall-tool puppet dump FILE: what a puppet file (.anm, .cmp, .pup) holds, as the puppet
// writer's description.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "PuppetWriter.hpp"
#include "platform/runtime/LocalFile.hpp"

int runPuppetCommand(const PuppetOptions& options)
{
    const std::string& path = options.file;
    std::string file;
    try {
        // The game reads puppet files through the bulk loader, as any asset.
        file = platform::runtime::LocalFile::read(path, platform::runtime::SizeLimit::ASSET_FILE);
    } catch (const platform::runtime::LocalFile::Unreadable& e) {
        std::fprintf(stderr, "rivetfall-tool puppet: cannot read %s: %s\n", path.c_str(), e.reason().c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const auto description = puppetwriter::PuppetWriter::describeFile(path, bytes);
    std::string text;
    try {
        text = description.dump(2);
    } catch (const puppetwriter::Json::type_error&) {
        // The only fault of a dump: a text of the file (a name, a key, a marker) that is not UTF-8.
        std::fprintf(stderr, "rivetfall-tool puppet: The puppet file [%s] holds a text that is not UTF-8\n",
                     path.c_str());
        return 1;
    }
    std::printf("%s\n", text.c_str());
    return 0;
}
