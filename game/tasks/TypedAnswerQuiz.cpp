/*
 * Runs one round of a typed-answer quiz: the field's text is stored, compared with the expected
 * answer, and answered with a sound and a label. GetInput has to run before each AnswerChecker, or
 * the text read earlier is judged again. The subclass supplies the questions and the comparison,
 * and Advance is left to change count.
 */
#include "game/tasks/TypedAnswerQuiz.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace tw;

namespace game {

void TypedAnswerQuiz::Show(const Ref<Text>& label, bool on) {
    if (Text* t = label.Get()) t->GetSceneObject().SetActive(on);
}

void TypedAnswerQuiz::Fault(const std::string& what) { Log::Error(TypeName() + " on " + GetSceneObject().Path() + ": " + what, this); }

void TypedAnswerQuiz::GetInput() {
    if (InputField* field = userAnswer.Get()) {
        answers = field->text();
        answerRead_ = true;
    }
}

void TypedAnswerQuiz::AnswerChecker() {
    if (!Accepts()) return;
    const std::string* expected = Expected(count);
    if (!expected) {
        Fault("question " + std::to_string(count) + " has no expected answer");
        return;
    }
    // Set before playSfx, which reads it. With no answer read yet, Matches is not called.
    isTrue = answerRead_ && Matches(answers, *expected);
    if (isTrue) {
        Log::Info(answers);
        playSfx();
        Show(correctAns, true);
        result();
    } else {
        PlayAudio(wrong);
        Show(warningText, true);
        StartRoutine(objectFalse());
    }
}

void TypedAnswerQuiz::result() {
    if (Text* t = queTxtCount.Get()) t->text = std::to_string(count + 1);
    // With 5 questions the last has count 4, so the counter shows 5 and onComplete runs before
    // Advance.
    const bool last = count + 1 == QuestionCount();
    if (last) onComplete();
    Advance(last);
}

void TypedAnswerQuiz::onComplete() {
    Log::Info("Quiz Complete");
    OnComplete.Invoke();
}

void TypedAnswerQuiz::Hint() {
    const std::string* expected = Expected(count);
    // A question without an expected answer blanks the hint, so no earlier one shows.
    if (Text* t = HintTxt.Get()) t->text = expected ? *expected : std::string();
    Show(HintTxt, true);
    StartRoutine(hideHint());
}

void TypedAnswerQuiz::PlayAudio(std::shared_ptr<AudioClip> clip) {
    AudioSource* source = Source.Get();
    if (!source || !clip) return;
    source->clip = std::move(clip);
    source->Play();
}

void TypedAnswerQuiz::playSfx() {
    if (isTrue) PlayAudio(correct);
}

Routine TypedAnswerQuiz::objectFalse() {
    co_await Wait(0.4);
    Show(warningText, false);
}

Routine TypedAnswerQuiz::hideHint() {
    co_await Wait(HintSeconds());
    Show(HintTxt, false);
}

}  // namespace game
