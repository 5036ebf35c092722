#include "engine/render/gl/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace tw {

namespace {

// Asks for a context of one kind; true when one was made.
bool TryContext(SDL_Window* w, bool es, SDL_GLContext& out) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    out = SDL_GL_CreateContext(w);
    return out != nullptr;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Create(const GlWindowDesc& desc, std::string& error) {
    // The video driver is chosen before SDL starts video: offscreen when asked;
    // X11 when there is an X display and no Wayland one, so SDL does not probe
    // Wayland first and complain. An explicit SDL_VIDEODRIVER is left alone.
    const char* chosen = getenv("SDL_VIDEODRIVER");
    const bool explicitDriver = chosen && *chosen;
    if (desc.offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!explicitDriver) {
        const char* x11 = getenv("DISPLAY");
        const char* wayland = getenv("WAYLAND_DISPLAY");
        // Without a display SDL would fall through to its offscreen driver and
        // the game would play where nobody sees it.
        if (!(x11 && *x11) && !(wayland && *wayland)) {
            error = "no window can open: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return nullptr;
        }
        if (x11 && *x11 && !(wayland && *wayland)) setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // Touches stay touches and mouse stays mouse: the window layer maps them itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // A window was asked for: a driver that draws nowhere is no window.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !desc.offscreen && !explicitDriver && driver &&
        (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        error = std::string("no window can open: SDL found no display, only its '") + driver + "' driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Hold the GL library for the rest of the process. SDL unloads it with its
    // last GL window otherwise, which leaves the driver's own allocations
    // unreachable (leak reports) and makes the next window load it all again.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    Uint32 flags = SDL_WINDOW_OPENGL | (desc.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    SDL_Window* w = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                     desc.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = nullptr;
    bool es = false;
    if (!TryContext(w, false, ctx)) {
        es = true;
        if (!TryContext(w, true, ctx)) {
            error = std::string("cannot make an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(w);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    SDL_GL_MakeCurrent(w, ctx);
    // Vsync where the driver has it; Xvfb and the offscreen driver do not, and that is fine.
    if (!desc.offscreen && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info(std::string("No vsync (") + SDL_GetError() + "); frames are paced by the game loop");

    std::unique_ptr<GlWindow> out(new GlWindow());
    out->window_ = w;
    out->context_ = ctx;
    out->es_ = es;
    out->offscreen_ = desc.offscreen;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    out->description_ = std::string(es ? "OpenGL ES " : "OpenGL ") + (version ? version : "?") + ", " +
                        (renderer ? renderer : "?");
    return out;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends, for the reason the GL library does.
}

void GlWindow::Swap() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
}

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

}  // namespace tw
