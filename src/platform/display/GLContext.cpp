/*
 * Keeps an OpenGL ES context on an SDL window, one passed in or one it opens itself, and carries
 * its textures and listeners through a loss. The constructor and the loss path share
 * createContext, so whatever depends on the driver is worked out anew each time. After a loss the
 * order is fixed: a new context, rebuild handlers, textures, then restored handlers, which can
 * therefore count on the earlier steps having run.
 */
#include "platform/display/GLContext.hpp"

#include <GLES2/gl2.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>

#include "platform/display/GLTexture.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

using runtime::Error;

namespace {

// glGetString may return null, from which no std::string can be built; an empty text then simply
// names no extension.
std::string glString(GLenum name)
{
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

void removeHandler(std::vector<std::pair<int, std::function<void()>>>& handlers, int id)
{
    std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
}

void runHandlers(const std::vector<std::pair<int, std::function<void()>>>& handlers)
{
    // Over a copy: a handler may add or remove handlers.
    const auto snapshot = handlers;
    // One removed during the run is still called this time; one added waits for the next.
    for (const auto& h : snapshot)
        h.second();
}

} // namespace

GLContext::GLContext(GLContextOptions options) : _options(std::move(options))
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw Error(std::string("SDL video could not start: ") + SDL_GetError());
    // SDL reads these when it makes the window and the context, so they come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // No stencil buffer: with one, Mesa's software rasteriser leaves its fast path for
    // rectangles. The renderer makes its own for the frames that clip by a turned quad.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    _window = _options.window;
    if (!_window) {
        _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   _options.width, _options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            const std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw Error("No GL window could be opened: " + why);
        }
        _ownsWindow = true;
    }
    try {
        createContext();
    } catch (...) {
        // No destructor runs for a constructor that throws, so its work is undone here; a window
        // passed in stays with its owner.
        if (_ownsWindow)
            SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

GLContext::~GLContext()
{
    _registry->alive = false;
    // Told while the context still exists; it is deleted further down.
    for (GLTexture* texture : _registry->textures)
        texture->contextDestroyed();
    _registry->textures.clear();
    for (void* fence : _frameFences)
        if (_context && fence)
            glDeleteSync(static_cast<GLsync>(fence));
    if (_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_ownsWindow)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLContext::createContext()
{
    SDL_GLContext context = SDL_GL_CreateContext(_window);
    if (!context)
        throw Error(std::string("No OpenGL ES 2 context could be made: ") + SDL_GetError());
    _context = context;
    SDL_GL_MakeCurrent(_window, context);
    SDL_GL_SetSwapInterval(_options.vsync ? 1 : 0);
    ++_generation;
    // Asking for 2.0 may yield a newer compatible context, so the answer decides: "OpenGL ES 3.2"
    // brings any texture size and fences, while "OpenGL ES 2.0" needs an extension for the first
    // and does without the second.
    const std::string v = version();
    const std::string extensions = glString(GL_EXTENSIONS);
    // "OpenGL ES 3.x" contexts take any texture size; plain ES 2 needs the extension.
    _npot = v.rfind("OpenGL ES 3", 0) == 0 || extensions.find("GL_OES_texture_npot") != std::string::npos ||
            extensions.find("GL_ARB_texture_non_power_of_two") != std::string::npos;
    _bgra = extensions.find("GL_EXT_texture_format_BGRA8888") != std::string::npos;
    _fences = v.rfind("OpenGL ES 3", 0) == 0;
    _frameFences = {}; // a lost context took its fences along
}

void GLContext::makeCurrent()
{
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
}

void GLContext::present()
{
    SDL_GL_SwapWindow(_window);
    if (!_fences || !_waitsForEarlierFrames)
        return;
    // The slots form a ring, so the wait is for the frame one full round back: with two slots, the
    // third present would wait for the first. A slot not yet filled costs no wait.
    void*& fence = _frameFences[_presents++ % _frameFences.size()];
    if (fence) {
        // In nanoseconds. The result is not looked at, so a stuck GPU holds up this wait for a
        // second at most.
        constexpr GLuint64 SECOND = 1'000'000'000;
        glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, SECOND);
        glDeleteSync(static_cast<GLsync>(fence));
    }
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// In pixels, which on a high-density display can outnumber the window units that setWindowSize
// takes.
int GLContext::drawableWidth() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int GLContext::drawableHeight() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void GLContext::setWindowSize(int width, int height)
{
    SDL_SetWindowSize(_window, width, height);
}

std::string GLContext::version() const
{
    return glString(GL_VERSION);
}

std::string GLContext::rendererName() const
{
    return glString(GL_RENDERER);
}

void GLContext::simulateContextLoss()
{
    // Every GL name of the old context dies with it.
    for (GLTexture* texture : _registry->textures)
        texture->contextLost();
    SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    // Cleared so that, if no new context can be made, the destructor does not delete the old one
    // again.
    _context = nullptr;
    createContext();
    runHandlers(_rebuildHandlers);
    // Over a copy: a restore action may create or dispose textures.
    const std::vector<GLTexture*> textures(_registry->textures.begin(), _registry->textures.end());
    // An earlier action may have disposed a texture in the copy, so each pointer is looked up
    // before it is used.
    for (GLTexture* texture : textures)
        if (_registry->textures.contains(texture))
            texture->restore(_restoresTextures);
    runHandlers(_restoredHandlers);
}

// Both handler lists take ids from one counter, so an id fits one handler in one list; removing an
// unknown id does nothing.
int GLContext::addRestoredHandler(std::function<void()> handler)
{
    _restoredHandlers.emplace_back(_nextHandlerId, std::move(handler));
    return _nextHandlerId++;
}

void GLContext::removeRestoredHandler(int id)
{
    removeHandler(_restoredHandlers, id);
}

int GLContext::addRebuildHandler(std::function<void()> handler)
{
    _rebuildHandlers.emplace_back(_nextHandlerId, std::move(handler));
    return _nextHandlerId++;
}

void GLContext::removeRebuildHandler(int id)
{
    removeHandler(_rebuildHandlers, id);
}

} // namespace platform::display
