#pragma once
#include <cstdint>

namespace game {

/// The character animation actions. The value is what a character's animator
/// receives in its "ActionType" integer while its "Action" bool is true; the
/// values are fixed because controllers and scene files depend on them.
enum class Actions : int32_t {
    Thinking = 0,
    Shout = 1,
    Sleeping = 2,
    Dizzy = 3,
    Happy = 4,
    Sitting = 5,
    Carrying = 6,
    HoldingOneHand = 7,
    KidsMilk = 8,
    Cry = 9,
    SittingOneLeg = 10,
    Driving = 11,
    Thinking_2 = 12,
    sitTalking = 13,
    talking = 14,
    OpeningFileCabinet = 15,
    SittingTalking = 16,
    Arguing = 17,
    StandArguing = 18,
    TalkStanding = 19,
    Typing = 20,
    UsingFaxMachine = 21,
    PickUp = 22,
    Crying = 23,
    MakingItem = 24,
};

}  // namespace game
