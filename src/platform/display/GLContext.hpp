#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Window;

namespace platform::display {

class GLTexture;

struct GLContextOptions {
    int width = 800;
    int height = 450;
    std::string title = "Rivetfall";
    /// Wait for the display's refresh on present (off for benchmarks and tests).
    bool vsync = false;
    /// A window the caller made with SDL_WINDOW_OPENGL; the context draws into it and never
    /// destroys it. Without one the context opens its own window (an EGL pbuffer under
    /// SDL_VIDEODRIVER=offscreen).
    SDL_Window* window = nullptr;
};

/// An OpenGL ES 2.0 context through SDL2, with the window it draws into. It keeps the list
/// of live GL textures so that it can refill them when the context is lost and comes back,
/// and a data store that lives as long as the context (fonts and other per-context tables).
/// Renderers and textures made for a context must not outlive it; textures that do are
/// left harmless (they stop touching GL).
class GLContext {
public:
    explicit GLContext(GLContextOptions options = {});
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    SDL_Window* window() const { return _window; }
    void makeCurrent();
    /// Shows the frame drawn since the last present; while waitsForEarlierFrames() holds, then
    /// waits until the driver has drawn the frame FRAMES_IN_FLIGHT presents back.
    void present();
    static constexpr int FRAMES_IN_FLIGHT = 3;
    /// Off by default. Frames drawn as fast as possible rather than at the clock's pace (a run
    /// on the fixed-step clock) come faster than Mesa's software rasteriser draws them and would
    /// queue up in it, each holding its memory; on, at most FRAMES_IN_FLIGHT are drawn ahead.
    /// Needs OpenGL ES 3 fences; without them the setting does nothing.
    bool waitsForEarlierFrames() const { return _waitsForEarlierFrames; }
    void setWaitsForEarlierFrames(bool value) { _waitsForEarlierFrames = value; }
    /// The size of the drawing surface in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    void setWindowSize(int width, int height);

    /// "OpenGL ES 3.2 Mesa ..." and the like.
    std::string version() const;
    std::string rendererName() const;
    /// Whether textures whose sides are not powers of two may repeat and have mipmaps.
    bool supportsNonPowerOfTwo() const { return _npot; }
    /// Whether textures may keep their pixels in blue, green, red, alpha order
    /// (GL_EXT_texture_format_BGRA8888): Mesa's software rasteriser samples only those on its
    /// fast path for simple shaders.
    bool supportsBgra() const { return _bgra; }
    /// Counts the GL contexts made so far: 1 after construction, one more after each loss.
    std::uint32_t generation() const { return _generation; }

    /// Throws the GL context away and makes a new one, as the system does when the GPU
    /// context is lost: every GL object is gone. Then the renderers rebuild their programs,
    /// every live texture gets new (empty) storage and, while restoresTextures() holds, is
    /// refilled by its restore action; then the restored handlers run (in the order they were
    /// added). Used by the framework's test hook.
    void simulateContextLoss();
    /// Whether a loss refills the textures through their restore actions (on by default).
    /// Off, the owners of the textures refill them themselves once the restored handlers
    /// tell them the context is back.
    bool restoresTextures() const { return _restoresTextures; }
    void setRestoresTextures(bool value) { _restoresTextures = value; }

    /// Called after a loss once the context is back and the textures are refilled.
    /// Returns an id for removeRestoredHandler; the owner of the handler removes it before
    /// it goes away.
    int addRestoredHandler(std::function<void()> handler);
    void removeRestoredHandler(int id);

    /// Per-context values by key; kept across a loss of the context.
    std::unordered_map<std::string, std::any>& data() { return _data; }

    /// Internal: the set of live textures, shared with each texture so that a texture that
    /// outlives its context finds out.
    struct TextureRegistry {
        bool alive = true;
        std::unordered_set<GLTexture*> textures;
    };
    const std::shared_ptr<TextureRegistry>& textureRegistry() const { return _registry; }

    /// Internal: renderer hooks run right after a new context is made, before textures.
    int addRebuildHandler(std::function<void()> handler);
    void removeRebuildHandler(int id);

private:
    void createContext();

    GLContextOptions _options;
    SDL_Window* _window = nullptr;
    bool _ownsWindow = false;
    void* _context = nullptr; // SDL_GLContext
    bool _npot = false;
    bool _bgra = false;
    bool _fences = false; // OpenGL ES 3 fence syncs
    bool _waitsForEarlierFrames = false;
    // GLsync objects after the last frames presented, by present count modulo FRAMES_IN_FLIGHT.
    std::array<void*, FRAMES_IN_FLIGHT> _frameFences{};
    std::size_t _presents = 0;
    std::uint32_t _generation = 0;
    bool _restoresTextures = true;
    std::shared_ptr<TextureRegistry> _registry = std::make_shared<TextureRegistry>();
    std::vector<std::pair<int, std::function<void()>>> _rebuildHandlers;
    std::vector<std::pair<int, std::function<void()>>> _restoredHandlers;
    int _nextHandlerId = 1;
    std::unordered_map<std::string, std::any> _data;
};

} // namespace platform::display
