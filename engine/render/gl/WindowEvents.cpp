/*
 * Drains SDL's event queue and hands each event on: keys, pointers and pads to the engine's input
 * feed, quit and pause to Application, size changes to Screen. Mouse and finger positions arrive
 * in different units, and both are turned into pixels from the bottom left before the feed sees
 * them. A size change takes effect inside the loop, so finger events behind it in the queue are
 * already scaled by the new size.
 */
#include "engine/render/gl/WindowEvents.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/services/Application.h"

namespace tw {

namespace {

// Window coordinates (top-left origin, window units) to drawable pixels with
// the origin at the bottom left.
Vector2 ToScreen(const GlWindow& window, int x, int y) {
    // Window units and pixels differ on high-density displays. With a 1280x720 window and a
    // 2560x1440 drawable both scales are 2, so a click at (10, 20) becomes (20, 1399).
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
    window.DrawableSize(dw, dh);
    // A window side of zero falls back to scale 1 instead of dividing by zero.
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    // The extra 1 puts window row 0 on the top pixel row, dh - 1, not one row above the image.
    return {static_cast<float>(x) * sx, static_cast<float>(dh) - 1 - static_cast<float>(y) * sy};
}

// SDL counts the middle button as 2 and the right as 3, so the numbers can't be passed through. A
// button outside the five gives -1, which Pump drops.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// SDL reports a stick's throw as -32768..32767.
float PadAxisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

// Asks the window for its pixels, because the size carried by SDL's event is in window units.
void FollowDrawableSize(const GlWindow& window, Screen& screen) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    screen.SetResolution(w, h);
}

}  // namespace

void WindowEvents::Pump(Engine& engine, const GlWindow& window, const Options& options) {
    InputFeed& feed = engine.Get<Input>().Feed();
    Application& app = engine.Get<Application>();
    Screen& screen = engine.GetScreen();
    SDL_Event e;
    // One call handles everything queued, and a quit does not cut the loop short: events behind it
    // still reach the engine.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                app.Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        app.Quit();
                        break;
                    // Several events lead to the same call, so NotifyPause can receive the same
                    // value twice in a row.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        app.NotifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        app.NotifyPause(false);
                        break;
                    // SDL sends this event for resizes by the user and by program calls alike,
                    // while its RESIZED event covers only outside changes.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        FollowDrawableSize(window, screen);
                        break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                app.NotifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app.NotifyPause(false);
                break;
            case SDL_KEYDOWN:
                // A held key makes SDL send further key-down events marked as repeats; skipping
                // them leaves one KeyDown per press.
                if (!e.key.repeat) feed.KeyDown(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                feed.KeyUp(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index here; SDL keeps the pad open until it goes.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    // SDL returns null for a pad without a name, and a null pointer must not be
                    // appended to a std::string.
                    const char* name = SDL_GameControllerName(pad);
                    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // `which` is the instance id of the pad that went.
                if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(pad);
                // The feed knows pads by instance id, the same id that the button and axis events
                // carry, so it is told even if SDL no longer finds the pad.
                feed.PadRemoved(e.cdevice.which);
                Log::Info("Game controller disconnected");
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // A button SDL has no name for yields null and is ignored.
                if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    feed.PadButton(e.cbutton.which, name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // The value goes on without a dead zone: -32768 becomes -1 and 32767 becomes 1.
                if (const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                    feed.PadAxis(e.caxis.which, name, PadAxisValue(e.caxis.value));
                break;
            case SDL_TEXTINPUT:
                // The text lies inside `e`, which the next poll overwrites, so a receiver that
                // keeps it must copy it.
                if (options.textInput) options.textInput(e.text.text);
                break;
            case SDL_MOUSEMOTION: {
                const Vector2 p = ToScreen(window, e.motion.x, e.motion.y);
                feed.MouseMove(p);
                // A finger exists only while the left button is held; plain hovering moves just
                // the mouse.
                if (options.mouseAsTouch && (e.motion.state & SDL_BUTTON_LMASK)) feed.TouchMove(0, p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const Vector2 p = ToScreen(window, e.button.x, e.button.y);
                // The position goes first, so that the feed has the pointer at the click's own
                // place when the press or release arrives.
                feed.MouseMove(p);
                const int b = ButtonIndex(e.button.button);
                if (options.mouseAsTouch && b == 0) {
                    if (down) {
                        feed.TouchBegin(0, p);
                    } else {
                        feed.TouchEnd(0, p);
                    }
                } else if (b >= 0) {
                    feed.MouseButton(b, down);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch positions come normalised with the origin at the top left.
                const Vector2 p{e.tfinger.x * static_cast<float>(screen.width()),
                                (1 - e.tfinger.y) * static_cast<float>(screen.height())};
                // SDL's finger ids are 64 bits wide; the mask keeps the low 31, so the int is
                // never negative.
                const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                if (e.type == SDL_FINGERDOWN) {
                    feed.TouchBegin(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    feed.TouchMove(id, p);
                } else {
                    feed.TouchEnd(id, p);
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace tw
