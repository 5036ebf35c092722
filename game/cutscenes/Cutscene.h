#pragma once
#include <cstdint>

namespace game {

/// The game's cutscenes; the value indexes the director's timeline list.
enum class Cutscene : int32_t {
    WakeUp = 0,
    WifeWakeup = 1,
    GettingReady = 2,
    WifeMakingBreakfast = 3,
    EatingBreakfast = 4,
    PickingUpKids = 5,
    GivingGiftstoWife = 6,
    PuzzleProblem = 7,
    GettingReadyToSleep = 8,
    Sleeping = 9,
};

}  // namespace game
