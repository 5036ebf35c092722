#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tw {
class AudioClip;
class AudioSource;
class InputField;
class Text;
}  // namespace tw

namespace game {

/// What the two typed-answer quizzes share (MathsQuestion shows each question
/// as text, QuestionManager as a picture): the player types into userAnswer,
/// a submission is compared with the expected answer, a right one shows the
/// correct mark, counts and after a one-second pause moves on, a wrong one
/// shows the warning for 0.4 s; the hint shows the expected answer briefly;
/// after the last question OnComplete runs. The operations are bound to the
/// quiz panel's input field and buttons in scene data.
class TypedAnswerQuiz : public tw::Component {
public:
    /// One clip per question (the picture quiz plays the current one).
    std::vector<std::shared_ptr<tw::AudioClip>> audioclips;
    std::shared_ptr<tw::AudioClip> wrong;
    std::shared_ptr<tw::AudioClip> correct;
    /// Plays every sound of the quiz.
    tw::Ref<tw::AudioSource> Source;
    tw::Ref<tw::InputField> userAnswer;
    tw::Ref<tw::Text> warningText;
    tw::Ref<tw::Text> HintTxt;
    tw::Ref<tw::Text> correctAns;
    tw::Ref<tw::Text> queTxtCount;
    tw::EventList OnComplete;
    /// The current question, from 0.
    int count = 0;
    /// The text last read from userAnswer.
    std::string answers;
    /// Whether the last submission was right.
    bool isTrue = false;

    /// answers := the text of userAnswer (bound to run before each submission).
    void GetInput();
    /// Submits the answer.
    void AnswerChecker();
    /// Shows the expected answer for a moment.
    void Hint();
    /// Plays `clip` on Source, replacing what it played.
    void PlayAudio(std::shared_ptr<tw::AudioClip> clip);
    /// Plays `correct` when the last submission was right.
    void playSfx();
    /// The step after a right answer: the counter, then the next question or the end.
    void result();
    /// Logs "Quiz Complete" and invokes OnComplete.
    void onComplete();

    /// Whether an answer has been read since the quiz began (one never read counts as wrong).
    [[nodiscard]] bool HasAnswer() const { return answerRead_; }

protected:
    /// The number of questions.
    [[nodiscard]] virtual int QuestionCount() const = 0;
    /// The expected answer of question `index`, or null when there is none.
    [[nodiscard]] virtual const std::string* Expected(int index) const = 0;
    /// Whether `typed` answers question `index`.
    [[nodiscard]] virtual bool Matches(const std::string& typed, const std::string& expected) const = 0;
    /// How long the hint stays, seconds.
    [[nodiscard]] virtual float HintSeconds() const = 0;
    /// After a right answer: moves on (count, pause) as the quiz does.
    virtual void Advance(bool last) = 0;
    /// Whether a submission is taken now (false: it is ignored).
    [[nodiscard]] virtual bool Accepts() const { return true; }

    /// Shows or hides a label's object.
    static void Show(const tw::Ref<tw::Text>& label, bool on);
    /// Logs a fault of the quiz's scene data once per kind.
    void Fault(const std::string& what);

    tw::Routine objectFalse();
    tw::Routine hideHint();

private:
    bool answerRead_ = false;
};

}  // namespace game
