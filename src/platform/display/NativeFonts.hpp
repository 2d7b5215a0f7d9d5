#pragma once
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace platform::display {

/// The TTF fonts the native text renderer draws with, by family name (matched without regard
/// to case): embedded fonts, which the game ships and which are found only by their own
/// name, and device fonts, the system's, where an unknown name falls back to the default
/// device font. A family names a file per face; bold and italic faces that a family lacks are
/// drawn from its regular face, emboldened or slanted.
///
/// The library keeps SDL_ttf initialised and keeps every font it opened (per file and pixel
/// size) until it goes; whoever holds the shared_ptr keeps it alive.
class NativeFonts {
public:
    struct Faces {
        std::string regular;
        std::string bold;       ///< empty: made from the regular face
        std::string italic;     ///< empty: made from the regular face
        std::string boldItalic; ///< empty: made from the bold or the italic face
    };

    /// A font opened at a size, with the style SDL_ttf must add for a face the family lacks
    /// (TTF_STYLE_BOLD, TTF_STYLE_ITALIC). The library owns the font.
    struct Face {
        TTF_Font* font = nullptr;
        int syntheticStyle = 0;
    };

    /// The fonts installed by the setup script: "DejaVu Sans" embedded; device fonts
    /// "Liberation Sans" (also "Arial", "Helvetica", "_sans", "sans-serif"), "Liberation
    /// Serif" ("Times New Roman", "Times", "_serif", "serif"), "Liberation Mono" ("Courier
    /// New", "Courier", "_typewriter", "monospace") and the DejaVu families, with "Liberation
    /// Sans" as the default (DejaVu Sans where Liberation is not installed). Shared while
    /// anyone holds it.
    static std::shared_ptr<NativeFonts> standard();

    /// An empty library. Throws runtime::Error with SDL_ttf's reason when it cannot start.
    NativeFonts();
    ~NativeFonts();
    NativeFonts(const NativeFonts&) = delete;
    NativeFonts& operator=(const NativeFonts&) = delete;

    void addEmbeddedFont(const std::string& family, Faces faces);
    void addDeviceFont(const std::string& family, Faces faces);
    /// Another name for a device family added before.
    void addDeviceAlias(const std::string& alias, const std::string& family);
    /// The device family drawn for names that no device family has.
    void setDefaultDeviceFont(const std::string& family) { _defaultDevice = lowerCased(family); }

    bool hasEmbeddedFont(const std::string& family) const;

    /// The face of `family` for the style at a size in whole pixels per em (at least 1). None
    /// when embedded fonts are asked for and the family is not embedded. Throws
    /// runtime::Error "No device font [x]" when neither the family nor the default exists,
    /// and runtime::DataError "Unreadable font file [path]: reason" when a file cannot be
    /// opened as a font.
    std::optional<Face> face(const std::string& family, bool bold, bool italic, int pixelSize, bool embedded);

    /// How many font files are open, per size.
    std::size_t openFonts() const { return _open.size(); }

    static std::string lowerCased(const std::string& text);

private:
    TTF_Font* open(const std::string& path, int pixelSize);

    std::map<std::string, Faces> _embedded;
    std::map<std::string, Faces> _device;
    std::map<std::string, std::string> _aliases;
    std::string _defaultDevice;
    std::map<std::pair<std::string, int>, TTF_Font*> _open;
};

} // namespace platform::display
