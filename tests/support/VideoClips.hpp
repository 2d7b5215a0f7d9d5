#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace support {

/// Makes a video file with the ffmpeg command in the build tree (the folder the test build
/// names in RIVETFALL_TEST_OUTPUT_DIR) and returns its path. `arguments` are ffmpeg's inputs and
/// options, the output file is appended; "{meta}" in them stands for a file holding `ffmetadata`
/// (chapters and tags in ffmpeg's metadata format). The file's name carries a hash of the
/// command, so a changed command makes a new file and an unchanged one is made once. It is
/// written under a name of its own and then renamed, as tests run side by side. Throws
/// std::runtime_error, naming the command, when ffmpeg fails.
inline std::string makeVideoClip(const std::string& name, const std::string& arguments,
                                 const std::string& ffmetadata = "")
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(RIVETFALL_TEST_OUTPUT_DIR) / "video";
    fs::create_directories(folder);
    const fs::path requested(name);
    const std::size_t key = std::hash<std::string>{}(arguments + '\n' + ffmetadata);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016zx", key);
    const fs::path target =
        folder / (requested.stem().string() + "-" + hex + requested.extension().string());
    if (fs::exists(target))
        return target.string();

    const std::string own = std::to_string(::getpid());
    std::string args = arguments;
    const fs::path meta = folder / (requested.stem().string() + "-" + hex + "." + own + ".ffmeta");
    if (const auto at = args.find("{meta}"); at != std::string::npos) {
        std::ofstream(meta) << ffmetadata;
        args.replace(at, 6, "'" + meta.string() + "'");
    }
    const fs::path part = folder / (requested.stem().string() + "-" + hex + "." + own + ".part" +
                                    requested.extension().string());
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + part.string() + "'";
    const int status = std::system(command.c_str());
    std::error_code ignored;
    fs::remove(meta, ignored);
    if (status != 0 || !fs::exists(part))
        throw std::runtime_error("ffmpeg failed: " + command);
    fs::rename(part, target);
    return target.string();
}

} // namespace support
