#pragma once
#include <string>

struct SDL_Window;

namespace app {

/// The game's picture on its own window (title bar, task switcher): the icon the build draws
/// into the content folder. A window without it still works, so an icon file that is missing
/// or unreadable leaves the window as it was, with a warning.
class WindowIcon {
  public:
    /// The icon file the window shows, in the content folder.
    static inline const std::string ICON_FILE = "icons/rivetfall_128.png";

    /// Sets the window's icon from the PNG file at `path`. False, after the warning
    /// "No window icon: " and the reason, when the file cannot be read as a picture.
    static bool apply(SDL_Window& window, const std::string& path);
};

} // namespace app
