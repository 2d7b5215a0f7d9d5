/*
 * Finds font files by family and style and opens them with SDL_ttf at a pixel size. standard()
 * registers the families whose files are installed; face() then turns a name into a family, picks
 * the closest file, notes which style must be added, and gets the font from open(), which caches
 * by path and size. Family and alias names are lower-cased both when stored and when looked up.
 * The library owns the open fonts and closes them when the cache is full or the library goes.
 */
#include "platform/display/NativeFonts.hpp"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// More sizes than a screen uses at once: past this the open fonts are closed and opened
// again as they are asked for, so that a run through many sizes does not keep them all.
constexpr std::size_t kMaxOpenFonts = 64;

// The trailing slash is needed, as file names are appended directly.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/";

NativeFonts::Faces liberation(const std::string& stem)
{
    return {kLiberation + stem + "-Regular.ttf", kLiberation + stem + "-Bold.ttf", kLiberation + stem + "-Italic.ttf",
            kLiberation + stem + "-BoldItalic.ttf"};
}

// The italic word differs between families and follows "Bold" without a hyphen: "DejaVuSans" with
// "Oblique" gives DejaVuSans-BoldOblique.ttf. The regular face has no suffix.
NativeFonts::Faces dejaVu(const std::string& stem, const std::string& italic)
{
    return {kDejaVu + stem + ".ttf", kDejaVu + stem + "-Bold.ttf", kDejaVu + stem + "-" + italic + ".ttf",
            kDejaVu + stem + "-Bold" + italic + ".ttf"};
}

/// The faces whose files exist; none when the regular face is missing.
std::optional<NativeFonts::Faces> installed(NativeFonts::Faces faces)
{
    const auto exists = [](const std::string& path) { return !path.empty() && std::filesystem::exists(path); };
    if (!exists(faces.regular))
        return std::nullopt;
    // An empty path is how face() learns that it must make the style from another file.
    for (std::string* path : {&faces.bold, &faces.italic, &faces.boldItalic})
        if (!exists(*path))
            path->clear();
    return faces;
}

} // namespace

std::shared_ptr<NativeFonts> NativeFonts::standard()
{
    static std::mutex guard;
    // A weak pointer, so the library closes with its last holder and a later call builds a new
    // one. The lock spans lookup and building, so that two first callers cannot each build their
    // own.
    static std::weak_ptr<NativeFonts> shared;
    const std::lock_guard lock(guard);
    if (auto fonts = shared.lock())
        return fonts;
    auto fonts = std::make_shared<NativeFonts>();
    if (auto faces = installed(dejaVu("DejaVuSans", "Oblique")))
        fonts->addEmbeddedFont("DejaVu Sans", *faces);
    const struct {
        const char* family;
        Faces faces;
        std::initializer_list<const char*> aliases;
    } device[] = {
        {"Liberation Sans", liberation("LiberationSans"), {"Arial", "Helvetica", "_sans", "sans-serif"}},
        {"Liberation Serif", liberation("LiberationSerif"), {"Times New Roman", "Times", "_serif", "serif"}},
        {"Liberation Mono", liberation("LiberationMono"), {"Courier New", "Courier", "_typewriter", "monospace"}},
        {"DejaVu Sans", dejaVu("DejaVuSans", "Oblique"), {}},
        {"DejaVu Serif", dejaVu("DejaVuSerif", "Italic"), {}},
        {"DejaVu Sans Mono", dejaVu("DejaVuSansMono", "Oblique"), {}},
    };
    for (const auto& entry : device) {
        // Aliases are added only with their family. Without Liberation Sans, "Arial" is an unknown
        // name and gets the default font.
        if (auto faces = installed(entry.faces)) {
            fonts->addDeviceFont(entry.family, *faces);
            for (const char* alias : entry.aliases)
                fonts->addDeviceAlias(alias, entry.family);
        }
    }
    // The key is spelled in lower case because this looks into the map directly, while the setter
    // lowers its argument itself. The default may name a family that is not installed; that shows
    // only when face() needs it.
    fonts->setDefaultDeviceFont(fonts->_device.contains("liberation sans") ? "Liberation Sans" : "DejaVu Sans");
    shared = fonts;
    return fonts;
}

NativeFonts::NativeFonts()
{
    // SDL_ttf counts its starts. If this one fails, the throw skips the destructor, so no
    // unmatched TTF_Quit follows.
    if (TTF_Init() != 0)
        throw runtime::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
}

NativeFonts::~NativeFonts()
{
    // Fonts have to be closed while SDL_ttf is still running, so before TTF_Quit.
    for (auto& [key, font] : _open)
        TTF_CloseFont(font);
    TTF_Quit(); // counted: SDL_ttf stops with the last library
}

std::string NativeFonts::lowerCased(const std::string& text)
{
    std::string out = text;
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // above 127 may have as plain char.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void NativeFonts::addEmbeddedFont(const std::string& family, Faces faces)
{
    _embedded[lowerCased(family)] = std::move(faces);
}

void NativeFonts::addDeviceFont(const std::string& family, Faces faces)
{
    _device[lowerCased(family)] = std::move(faces);
}

void NativeFonts::addDeviceAlias(const std::string& alias, const std::string& family)
{
    // Stores a name, not the faces, so the family is looked up at each use. Only one step is
    // followed: an alias of an alias is not found.
    _aliases[lowerCased(alias)] = lowerCased(family);
}

bool NativeFonts::hasEmbeddedFont(const std::string& family) const
{
    return _embedded.contains(lowerCased(family));
}

std::optional<NativeFonts::Face> NativeFonts::face(const std::string& family, bool bold, bool italic, int pixelSize,
                                                   bool embedded)
{
    const std::string key = lowerCased(family);
    const Faces* faces = nullptr;
    if (embedded) {
        const auto it = _embedded.find(key);
        if (it == _embedded.end())
            return std::nullopt;
        faces = &it->second;
    } else {
        // A family's own name wins over an alias, and the default comes last. "Arial" is not in
        // the map, so its alias leads to "liberation sans". The default is looked up as a family
        // only, not through the aliases.
        auto it = _device.find(key);
        if (it == _device.end())
            if (const auto alias = _aliases.find(key); alias != _aliases.end())
                it = _device.find(alias->second);
        if (it == _device.end())
            it = _device.find(_defaultDevice);
        if (it == _device.end())
            throw runtime::Error("No device font [" + family + "]");
        faces = &it->second;
    }

    Face result;
    // Prefers the file that needs the least added. For bold italic that is the combined face, then
    // bold slanted by SDL_ttf, then italic emboldened, then regular with both styles added.
    const std::string* path = &faces->regular;
    if (bold && italic && !faces->boldItalic.empty()) {
        path = &faces->boldItalic;
    } else if (bold && italic && !faces->bold.empty()) {
        path = &faces->bold;
        result.syntheticStyle = TTF_STYLE_ITALIC;
    } else if (bold && italic && !faces->italic.empty()) {
        path = &faces->italic;
        result.syntheticStyle = TTF_STYLE_BOLD;
    } else if (bold && !italic && !faces->bold.empty()) {
        path = &faces->bold;
    } else if (italic && !bold && !faces->italic.empty()) {
        path = &faces->italic;
    } else {
        // Reached for the plain style too, where the result is 0.
        result.syntheticStyle = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    }
    result.font = open(*path, std::max(pixelSize, 1));
    return result;
}

TTF_Font* NativeFonts::open(const std::string& path, int pixelSize)
{
    const auto key = std::make_pair(path, pixelSize);
    if (const auto it = _open.find(key); it != _open.end())
        return it->second;
    // This also closes fonts that earlier calls handed out, so a Face must not be kept across a
    // later call to face() that may open another file.
    if (_open.size() >= kMaxOpenFonts) {
        for (auto& [k, font] : _open)
            TTF_CloseFont(font);
        _open.clear();
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // Thrown before anything is stored, so a failed file is tried again at the next request.
    if (!font)
        throw runtime::DataError("Unreadable font file [" + path + "]: " + TTF_GetError());
    _open.emplace(key, font);
    return font;
}

} // namespace platform::display
