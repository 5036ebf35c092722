#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "game/camera/CameraManager.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/DialogueTrigger.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// The box (its animator fades it in and out), the mother, where the camera
// looks, and dialogues whose sentence lists write "E1", "E2"... to the log.
std::string Event(const std::string& name) {
    return R"([ { "target": "/Managers/GameManager", "call": "GameManager.GoogleAnalytic", "arg": ")" + name + R"(" } ])";
}
std::string DialogueJson(const std::string& name, const std::string& fields) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "DialogueTrigger", "dialogue": {
        "name": "Mum", "Focus": "/Spots/Kitchen", )" + fields + " } } ] }";
}

std::string DialogueScene() {
    return SpineSceneJson("[" + ActivityJson("Level", 100, "7:00 AM") + "]", R"(
      { "name": "Box", "rect": {}, "components": [ { "type": "CanvasGroup", "alpha": 0 },
          { "type": "Animator", "controller": "asset:anim/DialogueBox" } ],
        "children": [ { "name": "Name", "rect": {}, "components": [ { "type": "Text" } ] },
                      { "name": "Sentence", "rect": {}, "components": [ { "type": "Text" } ] } ] },
      { "name": "Mother", "components": [ { "type": "Animator", "controller": "asset:anim/Family" } ] },
      { "name": "Spots", "children": [ { "name": "Kitchen", "position": [0, 1.6, 2] } ] },
      )" + DialogueJson("Talk", R"("Actor": "/Mother:Animator", "ActionAnimation": [ "talking", "Happy" ],
          "sentences": [ "Good morning!", "Breakfast is <color=#ff8800>ready</color>.", "Go and wash." ],
          "TriggerEvents": [ )" + Event("E1") + ", " + Event("E2") + ", " + Event("E3") + " ]") + R"(,
      )" + DialogueJson("Silent", R"("TriggerEvents": [ )" + Event("S1") + ", " + Event("S2") + " ]") + R"(,
      )" + DialogueJson("Short", R"("sentences": [ "One.", "Two." ], "TriggerEvents": [ )" + Event("T1") + ", null, " +
                                  Event("T3") + " ]") + R"(,
      )" + DialogueJson("Alone", R"("Actor": "/Mother:Animator", "singleAction": true, "sentences": [ "Hm." ],
          "ActionAnimation": [ "Shout" ])") + R"(,
      { "name": "NoFocus", "components": [ { "type": "DialogueTrigger", "dialogue": { "name": "Nobody", "sentences": [ "?" ] } } ] }
    )");
}

class DialogueSystemTest : public testsupport::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        Start(DialogueScene());
        dm = DialogueManager::Instance(engine);
        ASSERT_TRUE(dm);
        dm->nameText = Get<Text>("/Box/Name");
        dm->dialogueText = Get<Text>("/Box/Sentence");
        dm->DialogueBoxAnimator = Get<Animator>("/Box");
        mother = Get<Animator>("/Mother");
        camera = CameraManager::Instance(engine);
        log.Clear();
    }
    void Say(const std::string& trigger) { Get<DialogueTrigger>("/" + trigger)->TriggerDialogue(); }
    void Next() { dm->DisplayNextSentence(true); }
    std::string Typed() { return TextOf("/Box/Sentence"); }
    // The events fired so far, in order (the lists write their names).
    std::vector<std::string> Fired() {
        std::vector<std::string> out;
        for (const std::string& t : log.Texts())
            if (t.size() == 2 && (t[0] == 'E' || t[0] == 'S' || t[0] == 'T')) out.push_back(t);
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    bool ControlsHidden() { return Get<CanvasGroup>("/HUD/Controls")->alpha == 0; }

    DialogueManager* dm = nullptr;
    Animator* mother = nullptr;
    CameraManager* camera = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(DialogueSystemTest, ADialogueOpensTypesActsAndFiresEachSentencesListWhenThePlayerMovesOn) {
    Say("Talk");
    EXPECT_TRUE(dm->isDialoging);
    EXPECT_TRUE(camera->focus);
    EXPECT_EQ(camera->Target.Get(), &Find("/Spots/Kitchen")->GetTransform());
    EXPECT_TRUE(ControlsHidden()) << "the focus hides the on-screen controls";
    EXPECT_TRUE(Get<Animator>("/Box")->GetBool("IsOpen"));
    EXPECT_EQ(TextOf("/Box/Name"), "Mum");
    // One character at once, then one a frame.
    EXPECT_EQ(Typed(), "G");
    Frames(3);
    EXPECT_EQ(Typed(), "Good");
    // The speaker's first action after the pause, with root motion back on.
    EXPECT_FALSE(mother->GetBool("Action"));
    EXPECT_FALSE(mother->applyRootMotion);
    RunFor(0.1);
    EXPECT_TRUE(mother->GetBool("Action"));
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::talking));
    EXPECT_TRUE(mother->applyRootMotion);
    Frames(20);
    EXPECT_EQ(Typed(), "Good morning!");
    EXPECT_TRUE(Fired().empty());

    Next();  // past sentence 1: its list fires, sentence 2 starts, action 2
    EXPECT_EQ(Fired(), (Lines{"E1"}));
    EXPECT_EQ(Typed(), "B");
    RunFor(0.2);
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::Happy));
    Next();  // sentence 3 has no action of its own: Thinking
    RunFor(0.2);
    EXPECT_EQ(Fired(), (Lines{"E1", "E2"}));
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::Thinking));
    Next();  // past the last: the box closes, then its list fires
    EXPECT_EQ(Fired(), (Lines{"E1", "E2", "E3"}));
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(camera->focus);
    EXPECT_FALSE(ControlsHidden());
    EXPECT_FALSE(Get<Animator>("/Box")->GetBool("IsOpen"));
    EXPECT_FALSE(mother->GetBool("Action")) << "closing ends the speaker's action";
}

TEST_F(DialogueSystemTest, TheBoxOpensAndClosesThroughItsAnimator) {
    Say("Talk");
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("/Box")->alpha, 0);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("/Box")->alpha, 1);
    EXPECT_FLOAT_EQ(Find("/Box")->GetTransform().localScale().x, 1);
    dm->EndDialogue();
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("/Box")->alpha, 0);
    EXPECT_FLOAT_EQ(Find("/Box")->GetTransform().localScale().x, 0) << "closed, the box takes no taps";
}

TEST_F(DialogueSystemTest, TypingRichTextNeverShowsPartOfATag) {
    Say("Talk");
    Next();
    const std::string sentence = "Breakfast is <color=#ff8800>ready</color>.";
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i, Frames(1)) seen.push_back(Typed());
    for (const std::string& s : seen) {
        EXPECT_EQ(sentence.compare(0, s.size(), s), 0) << s;
        EXPECT_EQ(s.size(), RichText::PrefixLength(sentence, RichText::VisibleLength(s))) << "cut inside a tag: " << s;
    }
    EXPECT_EQ(seen[13], "Breakfast is <color=#ff8800>r");
    EXPECT_EQ(seen.back(), sentence);
}

TEST_F(DialogueSystemTest, MovingOnWhileTypingAbandonsTheSentenceAndQuickAdvancesAbandonThePendingAction) {
    Say("Talk");
    Frames(2);
    Next();
    EXPECT_EQ(Typed(), "B");
    Frames(30);
    EXPECT_EQ(Typed(), "Breakfast is <color=#ff8800>ready</color>.") << "the first sentence typed no further";
    Next();  // within 0.1 s of the previous advance: that action never comes
    Frames(2);
    Next();
    EXPECT_FALSE(mother->GetBool("Action"));
    EXPECT_FALSE(mother->applyRootMotion) << "until the next switch completes";
}

TEST_F(DialogueSystemTest, SkippingClosesTheBoxAndFiresEveryListNotFiredYetInOrder) {
    Say("Talk");
    Next();
    dm->SkipDialogue();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(camera->focus);
    EXPECT_EQ(Fired(), (Lines{"E1", "E2", "E3"}));
    // The sentence being typed goes on into the closed box.
    const std::string before = Typed();
    Frames(5);
    EXPECT_GT(Typed().size(), before.size());
    dm->SkipDialogue();
    EXPECT_EQ(Fired().size(), 3u) << "nothing left to fire";
}

TEST_F(DialogueSystemTest, ListsBeyondTheSentencesFireOnLaterAdvancesAndMissingOnesAreSkipped) {
    // No sentences: the box opens and closes in the call; its lists wait.
    Say("Silent");
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(Fired().empty());
    Next();
    EXPECT_EQ(Fired(), (Lines{"S1"}));
    dm->SkipDialogue();
    EXPECT_EQ(Fired(), (Lines{"S1", "S2"}));
    // Two sentences, three lists (the middle one none): the third fires one advance after the box closed.
    log.Clear();
    Say("Short");
    dm->DisplayNextSentence(false);  // moving on without events: T1 is still queued
    EXPECT_TRUE(Fired().empty());
    Next();  // closes, fires T1
    EXPECT_FALSE(dm->isDialoging);
    Next();  // the empty entry
    Next();
    EXPECT_EQ(Fired(), (Lines{"T1", "T3"}));
}

TEST_F(DialogueSystemTest, TheFlagOfTheDialogueBeforeDecidesHowTheSpeakerOpensAndSingleActionKeepsTheActionOn) {
    // Before any dialogue the flag is false: opening switches "Action" on, so a
    // speaker already in the first sentence's action is in it at once, root motion untouched.
    mother->SetInteger("ActionType", static_cast<int>(Actions::talking));
    Say("Talk");
    EXPECT_TRUE(mother->GetBool("Action"));
    EXPECT_TRUE(mother->applyRootMotion);
    dm->EndDialogue();

    Say("Alone");
    RunFor(0.2);
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::Shout));
    Next();  // its own flag is true: closing leaves the action on
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(mother->GetBool("Action"));

    // Opening under that flag leaves "Action" alone: the speaker switches the slow way.
    mother->SetBool("Action", false);
    mother->SetInteger("ActionType", static_cast<int>(Actions::talking));
    Say("Talk");
    EXPECT_FALSE(mother->GetBool("Action"));
    EXPECT_FALSE(mother->applyRootMotion);
    RunFor(0.2);
    EXPECT_TRUE(mother->GetBool("Action"));
}

TEST_F(DialogueSystemTest, ADialogueWithoutFocusIsRefusedAndLeavesAnOpenOneAlone) {
    Say("Talk");
    Frames(3);
    Say("NoFocus");
    EXPECT_TRUE(log.Has(LogLevel::Error, "There is No Focus For Dialogue"));
    EXPECT_TRUE(dm->isDialoging);
    EXPECT_EQ(TextOf("/Box/Name"), "Mum");
    Next();
    EXPECT_EQ(Fired(), (Lines{"E1"}));
}

// A list fired by the last advance may open the next dialogue at once: that
// dialogue starts at its own first sentence.
TEST_F(DialogueSystemTest, AListThatOpensTheNextDialogueLetsItStartAtItsFirstSentence) {
    auto* trigger = Get<DialogueTrigger>("/Alone");
    trigger->dialogue.sentences = {"First of the next.", "Second of the next."};
    Ref<DialogueTrigger> next(trigger);
    Get<DialogueTrigger>("/Short")->dialogue.TriggerEvents[1].AddListener([next] { next->TriggerDialogue(); });
    Say("Short");
    Next();  // past "One.": T1, then "Two."
    Next();  // past "Two.": the box closes, the (second) list opens the next dialogue
    EXPECT_TRUE(dm->isDialoging);
    EXPECT_EQ(Typed(), "F");
    Frames(30);
    EXPECT_EQ(Typed(), "First of the next.");
}

}  // namespace
