/*
 * Ties each cutscene to the text name the reflection system knows it by. The names are separate
 * string literals, so renaming or adding an enumerator means changing this list by hand as well.
 */
#include "game/cutscenes/Cutscene.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ENUM(Cutscene) {
    e.Value("WakeUp", Cutscene::WakeUp);
    e.Value("WifeWakeup", Cutscene::WifeWakeup);
    e.Value("GettingReady", Cutscene::GettingReady);
    e.Value("WifeMakingBreakfast", Cutscene::WifeMakingBreakfast);
    e.Value("EatingBreakfast", Cutscene::EatingBreakfast);
    e.Value("PickingUpKids", Cutscene::PickingUpKids);
    e.Value("GivingGiftstoWife", Cutscene::GivingGiftstoWife);
    e.Value("PuzzleProblem", Cutscene::PuzzleProblem);
    e.Value("GettingReadyToSleep", Cutscene::GettingReadyToSleep);
    e.Value("Sleeping", Cutscene::Sleeping);
}

}  // namespace game
