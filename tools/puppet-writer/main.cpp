// puppet-writer: writes the puppet files (.anm, .cmp, .pup) of a readable puppet description.
#include <cstdio>
#include <exception>
#include <fstream>

#include "PuppetWriter.hpp"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: puppet-writer DESCRIPTION.json OUTDIR\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw puppetwriter::DescriptionError(std::string("cannot read ") + argv[1]);
        const auto description = puppetwriter::Json::parse(in);
        for (const auto& path : puppetwriter::PuppetWriter::writeFiles(description, argv[2]))
            std::printf("wrote %s\n", path.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "puppet-writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
