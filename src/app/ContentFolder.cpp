/*
 * Finds the game's content folder from the place of the running executable: SDL names the
 * executable's folder, candidates derives two places from it and find takes the first that is a
 * directory.
 */
#include "app/ContentFolder.hpp"

#include <SDL2/SDL.h>
#include <system_error>

namespace app {

std::vector<std::filesystem::path> ContentFolder::candidates(const std::filesystem::path& executableFolder)
{
    // Both relative to the executable's folder, given by the build: the build tree's content
    // folder and the install's.
    return {(executableFolder / RIVETFALL_BUILD_TREE_CONTENT).lexically_normal(),
            (executableFolder / RIVETFALL_INSTALLED_CONTENT).lexically_normal()};
}

std::filesystem::path ContentFolder::find(const std::filesystem::path& executableFolder)
{
    const auto places = candidates(executableFolder);
    std::string looked;
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::error_code error;
        // With an error code given, a place that is missing or cannot be examined counts as no
        // folder instead of throwing, and the search goes on.
        if (std::filesystem::is_directory(places[i], error))
            return places[i];
        looked += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + ("[" + places[i].string() + "]");
    }
    throw ContentNotFoundError("No content folder found; looked in " + looked + ". Name one with --content DIR");
}

std::filesystem::path ContentFolder::executableFolder()
{
    char* base = SDL_GetBasePath();
    if (!base)
        throw platform::runtime::Error(std::string("The executable's own folder is unknown: ") + SDL_GetError());
    const std::filesystem::path folder(base); // with a closing "/"
    SDL_free(base);
    // On a path with a closing slash parent_path drops just the slash: /opt/game/bin/ gives
    // /opt/game/bin.
    return folder.parent_path();
}

} // namespace app
