// puppet-writer: writes the puppet files (.anm, .cmp, .pup) of a readable puppet description.
#include <cstdio>
#include <fstream>

#include "PuppetWriter.hpp"
#include "PuppetWriterCommandLine.hpp"
#include "RobotRig.hpp"

int main(int argc, char** argv)
{
    puppetwriter::PuppetWriterCommandLine cl;
    return puppetwriter::PuppetWriterCommandLine::parser(cl).run(argc, argv, [&cl] {
        std::ifstream in(cl.description);
        // A path that won't open ends the run as a DescriptionError naming the file, before the
        // parser touches the stream.
        if (!in)
            throw puppetwriter::DescriptionError("cannot read " + cl.description);
        // Parsing and expansion both finish before the first file is written, so an exception from
        // either leaves the output folder untouched.
        const auto description = puppetwriter::RobotRig::expand(puppetwriter::Json::parse(in));
        for (const auto& path : puppetwriter::PuppetWriter::writeFiles(description, cl.outDir))
            std::printf("wrote %s\n", path.string().c_str());
        return 0;
    });
}
