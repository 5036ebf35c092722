#include "app/QuitSignal.h"

#include <SDL2/SDL.h>

#include <csignal>

namespace app {

namespace {

// Signals are the process's, so is their flag: the one thing a handler may set.
volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int) { received = 1; }

}  // namespace

void QuitSignal::Install() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignal::Received() { return received != 0; }

}  // namespace app
