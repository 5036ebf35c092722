/*
 * Registers the character actions with the reflection system, pairing each name with its
 * enumerator. The number comes from the enumerator, so the order of the lines here does not set
 * it.
 */
#include "game/characters/Actions.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ENUM(Actions) {
    e.Value("Thinking", Actions::Thinking);
    e.Value("Shout", Actions::Shout);
    e.Value("Sleeping", Actions::Sleeping);
    e.Value("Dizzy", Actions::Dizzy);
    e.Value("Happy", Actions::Happy);
    e.Value("Sitting", Actions::Sitting);
    e.Value("Carrying", Actions::Carrying);
    e.Value("HoldingOneHand", Actions::HoldingOneHand);
    e.Value("KidsMilk", Actions::KidsMilk);
    e.Value("Cry", Actions::Cry);
    e.Value("SittingOneLeg", Actions::SittingOneLeg);
    e.Value("Driving", Actions::Driving);
    e.Value("Thinking_2", Actions::Thinking_2);
    // Similar names are separate actions: sitTalking is 13 and SittingTalking 16, just as Cry is 9
    // and Crying 23. Exchanging them sends the animator another ActionType.
    e.Value("sitTalking", Actions::sitTalking);
    e.Value("talking", Actions::talking);
    e.Value("OpeningFileCabinet", Actions::OpeningFileCabinet);
    e.Value("SittingTalking", Actions::SittingTalking);
    e.Value("Arguing", Actions::Arguing);
    e.Value("StandArguing", Actions::StandArguing);
    e.Value("TalkStanding", Actions::TalkStanding);
    e.Value("Typing", Actions::Typing);
    e.Value("UsingFaxMachine", Actions::UsingFaxMachine);
    e.Value("PickUp", Actions::PickUp);
    e.Value("Crying", Actions::Crying);
    e.Value("MakingItem", Actions::MakingItem);
}

}  // namespace game
