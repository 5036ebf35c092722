/*
 * Steps a typed-answer quiz through text questions. Advance raises count at once, then
 * ThingsChanger waits a second, clears the mark and the input and shows Questions[count]. Answers
 * sets the number of questions while the texts come from Questions, so the two lists must run in
 * parallel.
 */
#include "game/tasks/MathsQuestion.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace tw;

namespace game {

// An index outside Answers gives null: with three answers, 0 to 2 are valid and 3 is not. The
// pointer goes into the vector itself, so it must not be kept across a change to Answers.
const std::string* MathsQuestion::Expected(int index) const {
    return index >= 0 && static_cast<size_t>(index) < Answers.size() ? &Answers[index] : nullptr;
}

void MathsQuestion::Advance(bool last) {
    // After the last right answer count stays on that question, at 2 when there are three.
    if (!last) ++count;
    // A completion list that hid the quiz leaves no pause to run.
    if (GetSceneObject().activeInHierarchy()) StartRoutine(ThingsChanger());
}

Routine MathsQuestion::ThingsChanger() {
    co_await Wait(1.0);
    Show(correctAns, false);
    if (InputField* field = userAnswer.Get()) field->SetText("");
    // count is read after the wait, so if two right answers fall within one second, both routines
    // show the newest question.
    if (static_cast<size_t>(count) < Questions.size()) {
        if (Text* t = QueTxt.Get()) t->text = Questions[count];
    } else {
        // Reached when Questions is shorter than Answers: with two texts and three answers, count
        // 2 is still a valid answer index but has no text, and the old question stays on screen.
        Fault("Questions has no text for question " + std::to_string(count) + " (it needs one per answer)");
    }
}

// Only Questions, Answers and QueTxt are declared in this class; the other fields come from
// TypedAnswerQuiz.
TW_REGISTER_COMPONENT(MathsQuestion, tw::Component) {
    t.Field("Questions", &MathsQuestion::Questions);
    t.Field("audioclips", &MathsQuestion::audioclips);
    t.Field("Answers", &MathsQuestion::Answers);
    t.Field("wrong", &MathsQuestion::wrong);
    t.Field("correct", &MathsQuestion::correct);
    t.Field("Source", &MathsQuestion::Source);
    t.Field("userAnswer", &MathsQuestion::userAnswer);
    t.Field("warningText", &MathsQuestion::warningText);
    t.Field("HintTxt", &MathsQuestion::HintTxt);
    t.Field("correctAns", &MathsQuestion::correctAns);
    t.Field("QueTxt", &MathsQuestion::QueTxt);
    t.Field("queTxtCount", &MathsQuestion::queTxtCount);
    t.Field("OnComplete", &MathsQuestion::OnComplete);
    t.Field("count", &MathsQuestion::count);
    t.Field("answers", &MathsQuestion::answers);
    t.Field("isTrue", &MathsQuestion::isTrue);
    t.Op("GetInput", &MathsQuestion::GetInput);
    t.Op("AnswerChecker", &MathsQuestion::AnswerChecker);
    t.Op("Hint", &MathsQuestion::Hint);
    t.Op1("PlayAudio", &MathsQuestion::PlayAudio);
    t.Op("playSfx", &MathsQuestion::playSfx);
    t.Op("result", &MathsQuestion::result);
    t.Op("onComplete", &MathsQuestion::onComplete);
}

}  // namespace game
