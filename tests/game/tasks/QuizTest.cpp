// The two typed-answer quizzes on a small panel: an input field, the labels
// they show and hide, a sound source; answers typed or set and submitted as
// the panel's buttons would.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/tasks/MathsQuestion.h"
#include "game/tasks/QuestionManager.h"
#include "tests/engine/ui/UiFixture.h"

namespace game {
namespace {

// Both quizzes are wired to the same field, labels and sound source, so a test that drives one can
// see its effects on objects the other also uses. Questions and answers pair up by index, as do
// pictures and their names. Rose alone starts active because it is the picture for a count of 0;
// the warning, hint and correct labels start hidden so that showing them is observable.
constexpr const char* kPanel = R"([
  { "name": "Sound", "components": [ { "type": "AudioSource", "playOnAwake": false } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Field", "rect": { "sizeDelta": [400, 100] }, "components": [ { "type": "Image" },
        { "type": "InputField", "textComponent": "./Text:Text" } ],
      "children": [ { "name": "Text", "rect": {}, "components": [ { "type": "Text", "raycastTarget": false } ] } ] },
    { "name": "Warning", "active": false, "rect": {}, "components": [ { "type": "Text", "text": "Try again" } ] },
    { "name": "Hint", "active": false, "rect": {}, "components": [ { "type": "Text" } ] },
    { "name": "Correct", "active": false, "rect": {}, "components": [ { "type": "Text", "text": "Right!" } ] },
    { "name": "Question", "rect": {}, "components": [ { "type": "Text", "text": "2 + 10 = ?" } ] },
    { "name": "Count", "rect": {}, "components": [ { "type": "Text", "text": "0" } ] },
    { "name": "Rose", "rect": {}, "components": [ { "type": "Image" } ] },
    { "name": "Tulip", "active": false, "rect": {}, "components": [ { "type": "Image" } ] },
    { "name": "Daisy", "active": false, "rect": {}, "components": [ { "type": "Image" } ] } ] },
  { "name": "Maths", "components": [ { "type": "MathsQuestion",
      "Questions": [ "2 + 10 = ?", "3 + 4 = ?", "9 - 5 = ?" ], "Answers": [ "12", "7", "4" ],
      "Source": "/Sound:AudioSource", "userAnswer": "/Canvas/Field:InputField", "warningText": "/Canvas/Warning:Text",
      "HintTxt": "/Canvas/Hint:Text", "correctAns": "/Canvas/Correct:Text", "QueTxt": "/Canvas/Question:Text",
      "queTxtCount": "/Canvas/Count:Text" } ] },
  { "name": "Flowers", "components": [ { "type": "QuestionManager",
      "FlowerImages": [ "/Canvas/Rose:Image", "/Canvas/Tulip:Image", "/Canvas/Daisy:Image" ],
      "Images_Names": [ "rose", "tulip", "daisy" ],
      "Source": "/Sound:AudioSource", "userAnswer": "/Canvas/Field:InputField", "warningText": "/Canvas/Warning:Text",
      "HintTxt": "/Canvas/Hint:Text", "correctAns": "/Canvas/Correct:Text", "queTxtCount": "/Canvas/Count:Text" } ] }
])";

// Default member initialisers run before the constructor body, so the audio system, the clips and
// the log capture already exist when the panel is loaded and the clips are handed out.
class QuizTest : public tw::test::UiFixture {
public:
    QuizTest() {
        Load(kPanel);
        maths = &Get<MathsQuestion>("/Maths");
        flowers = &Get<QuestionManager>("/Flowers");
        // The casts give the braced list one element type; without them two pointers to different
        // classes could not form it. The three picture clips follow the order of FlowerImages.
        for (TypedAnswerQuiz* q : {static_cast<TypedAnswerQuiz*>(maths), static_cast<TypedAnswerQuiz*>(flowers)}) {
            q->correct = correctClip;
            q->wrong = wrongClip;
            q->audioclips = {roseClip, tulipClip, daisyClip};
        }
    }
    // Types into the field and submits, as the submit button's list does.
    void Submit(TypedAnswerQuiz& quiz, const std::string& text) {
        // The order matters: GetInput takes the text out of the field, and AnswerChecker then
        // judges what was taken. Setting the field alone leaves the quiz with its earlier answer.
        Get<tw::InputField>("/Canvas/Field").SetText(text);
        quiz.GetInput();
        quiz.AnswerChecker();
    }
    bool Shown(const char* path) { return Obj(path).activeSelf(); }
    std::string TextOf(const char* path) { return Get<tw::Text>(path).text; }
    // This advances simulated time in sixtieth-of-a-second frames, so a pause can end up to a
    // frame late. The tests therefore check a little before or after a deadline, not exactly on
    // it.
    void Wait(double seconds) { engine.RunFor(seconds, 1.0 / 60.0); }
    // The clip assigned to the source says which sound was chosen last, not that it is still
    // sounding; a test that cares about that asks isPlaying as well.
    const std::shared_ptr<tw::AudioClip>& Playing() { return Get<tw::AudioSource>("/Sound").clip; }

    tw::AudioSystem& audio = engine.AddSystem<tw::AudioSystem>();
    std::shared_ptr<tw::AudioClip> correctClip = tw::AudioClip::Synth(tw::AudioClip::Kind::Chime);
    std::shared_ptr<tw::AudioClip> wrongClip = tw::AudioClip::Synth(tw::AudioClip::Kind::Buzz);
    std::shared_ptr<tw::AudioClip> roseClip = tw::AudioClip::Synth(tw::AudioClip::Kind::Tone, 300, 2);
    std::shared_ptr<tw::AudioClip> tulipClip = tw::AudioClip::Synth(tw::AudioClip::Kind::Tone, 400);
    std::shared_ptr<tw::AudioClip> daisyClip = tw::AudioClip::Synth(tw::AudioClip::Kind::Tone, 500);
    // These two point at components of the panel loaded by the constructor and own nothing. A test
    // that loads the panel again must look its quizzes up afresh.
    MathsQuestion* maths = nullptr;
    QuestionManager* flowers = nullptr;
    tw::LogCapture log;
};

TEST_F(QuizTest, AnswersCompareExactlyForSumsAndLowerCasedForPictures) {
    struct Case {
        bool pictures;
        const char* typed;
        bool right;
    };
    // Neither quiz trims spaces, so "12 " and "Rose " are both wrong. Only the picture quiz folds
    // case, which is why "ROSE" matches the stored "rose".
    const Case cases[] = {
        {false, "12", true}, {false, "12 ", false}, {false, "", false}, {false, " 12", false},
        {true, "rose", true}, {true, "Rose", true}, {true, "ROSE", true}, {true, "Rose ", false}, {true, "roses", false},
    };
    for (const Case& c : cases) {
        // A right answer starts a pause or moves the count, so without a reload one case would
        // change the question the next one meets. The clips are not assigned again here, and only
        // the flag and the labels are checked.
        Load(kPanel);  // a fresh panel each time
        TypedAnswerQuiz& quiz = c.pictures ? static_cast<TypedAnswerQuiz&>(Get<QuestionManager>("/Flowers"))
                                           : static_cast<TypedAnswerQuiz&>(Get<MathsQuestion>("/Maths"));
        Submit(quiz, c.typed);
        EXPECT_EQ(quiz.isTrue, c.right) << "\"" << c.typed << "\"";
        EXPECT_EQ(Shown("/Canvas/Correct"), c.right) << c.typed;
        EXPECT_EQ(Shown("/Canvas/Warning"), !c.right) << c.typed;
    }
    // An answer never read from the field is wrong, even an empty expected one.
    Load(kPanel);
    auto& q = Get<MathsQuestion>("/Maths");
    // With the expected answer emptied and GetInput skipped, a plain comparison of two empty
    // strings would succeed. The check proves that the answer must have been read first.
    q.Answers[0] = "";
    q.AnswerChecker();
    EXPECT_FALSE(q.isTrue);
}

TEST_F(QuizTest, AWrongAnswerBuzzesWarnsForAMomentAndTheSameQuestionStays) {
    Submit(*maths, "13");
    EXPECT_EQ(Playing(), wrongClip);
    EXPECT_TRUE(Get<tw::AudioSource>("/Sound").isPlaying());
    EXPECT_TRUE(Shown("/Canvas/Warning"));
    // The warning is still up at 0.3 s and gone by 0.45 s, which brackets its duration without
    // fixing the exact frame.
    Wait(0.3);
    EXPECT_TRUE(Shown("/Canvas/Warning"));
    Wait(0.15);
    EXPECT_FALSE(Shown("/Canvas/Warning"));
    EXPECT_EQ(maths->count, 0);
    // This is accepted only because the wrong answer left count at 0, where "12" is expected. The
    // earlier "13" does not contain "12", so the log count below belongs to this submit alone.
    Submit(*maths, "12");  // retried at once
    EXPECT_TRUE(maths->isTrue);
    EXPECT_EQ(Playing(), correctClip);
    EXPECT_EQ(log.Count("12"), 1u) << "a right answer is written to the log";
}

TEST_F(QuizTest, SumsMoveOnAtOnceAndChangeTheTextAfterTheSecond) {
    Submit(*maths, "12");
    EXPECT_EQ(TextOf("/Canvas/Count"), "1");
    EXPECT_EQ(maths->count, 1) << "count points at the next question already";
    // Hint reads the answer at count, which is already 1, so it gives "7" although the label still
    // asks for 2 + 10.
    maths->Hint();
    EXPECT_EQ(TextOf("/Canvas/Hint"), "7") << "the hint gives the next answer during the pause";
    EXPECT_EQ(TextOf("/Canvas/Question"), "2 + 10 = ?") << "while the old question still shows";
    Wait(0.5);
    EXPECT_FALSE(Shown("/Canvas/Hint"));
    // Together with the 0.5 s above this is 1.05 s after the submit, by which time the pause has
    // ended, cleared the field and brought in the new text.
    Wait(0.55);
    EXPECT_FALSE(Shown("/Canvas/Correct"));
    EXPECT_EQ(Get<tw::InputField>("/Canvas/Field").text(), "");
    EXPECT_EQ(TextOf("/Canvas/Question"), "3 + 4 = ?");

    Submit(*maths, "7");
    Wait(1.1);
    Submit(*maths, "4");
    EXPECT_EQ(TextOf("/Canvas/Count"), "3");
    EXPECT_EQ(log.Count("Quiz Complete"), 1u);
    // The label counts right answers and reaches 3, while count is an index and stops at 2, the
    // last valid one for three questions. That keeps later lookups in range.
    EXPECT_EQ(maths->count, 2) << "the last question keeps its place";
    Wait(1.1);
    EXPECT_EQ(TextOf("/Canvas/Question"), "9 - 5 = ?") << "the pause after the last shows the last again";
    EXPECT_EQ(Get<tw::InputField>("/Canvas/Field").text(), "");
    Submit(*maths, "4");
    EXPECT_EQ(log.Count("Quiz Complete"), 2u) << "a quiz does not reset: the last answer completes again";
}

TEST_F(QuizTest, PicturesMoveOnAtTheEndOfThePauseAndIgnoreSubmitsDuringIt) {
    Submit(*flowers, "Rose");
    EXPECT_TRUE(flowers->Pausing());
    EXPECT_EQ(flowers->count, 0);
    flowers->Hint();
    EXPECT_EQ(TextOf("/Canvas/Hint"), "rose") << "the answered picture during its pause";
    // Two different answers are tried because "tulip" would be right had the count already moved
    // on, and "rose" would be right if the current picture were still open. The label staying at
    // "1" shows that neither was taken.
    Submit(*flowers, "tulip");  // a quick second submit: ignored
    Submit(*flowers, "rose");
    EXPECT_EQ(log.Count("Quiz Complete"), 0u);
    EXPECT_EQ(TextOf("/Canvas/Count"), "1");
    Wait(1.05);
    EXPECT_EQ(flowers->count, 1);
    EXPECT_FALSE(Shown("/Canvas/Rose"));
    EXPECT_TRUE(Shown("/Canvas/Tulip"));
    EXPECT_FALSE(Shown("/Canvas/Correct"));

    Submit(*flowers, "TULIP");
    // The repeat falls inside the pause. If it counted, the quiz could skip Daisy or complete
    // early, and the total of two completions below would be wrong.
    Submit(*flowers, "TULIP");
    Wait(1.05);
    Submit(*flowers, "daisy");
    Wait(0.2);
    Submit(*flowers, "daisy");  // no pause after the last: taken, and it completes again
    EXPECT_EQ(flowers->count, 2);
    EXPECT_TRUE(Shown("/Canvas/Daisy")) << "never past the last picture";
    EXPECT_FALSE(Shown("/Canvas/Tulip"));
    EXPECT_EQ(log.Count("Quiz Complete"), 2u);
    // This is longer than the pause that cleared the mark after Rose, so the mark and the typed
    // "daisy" surviving it show that no such clean-up follows the last picture.
    Wait(1.2);
    EXPECT_TRUE(Shown("/Canvas/Correct")) << "the mark stays after the last";
    EXPECT_EQ(Get<tw::InputField>("/Canvas/Field").text(), "daisy");
}

TEST_F(QuizTest, ThePicturesClipPlaysUnlessOnePlaysAndHintsHideAfterTheFirstWait) {
    flowers->AudioChanger();
    EXPECT_EQ(Playing(), roseClip);
    // Setting count directly selects the second picture without going through an answer and its
    // pause, so only the sound is under test.
    flowers->count = 1;
    flowers->AudioChanger();
    EXPECT_EQ(Playing(), roseClip) << "nothing while the source plays";
    // The source must be silent before AudioChanger will choose again; only then does the clip
    // follow count from rose to tulip.
    Get<tw::AudioSource>("/Sound").Stop();
    flowers->AudioChanger();
    EXPECT_EQ(Playing(), tulipClip);

    flowers->Hint();
    Wait(0.3);
    flowers->Hint();
    // The check comes 0.65 s after the first request but only 0.35 s after the second, so asking
    // again does not give the hint a fresh full wait.
    Wait(0.35);
    EXPECT_FALSE(Shown("/Canvas/Hint")) << "the first wait's end hides it";
    maths->Hint();
    Wait(0.45);
    EXPECT_FALSE(Shown("/Canvas/Hint"));

    flowers->audioclips.clear();
    // Stopping the source first matters, since a playing source makes AudioChanger do nothing and
    // the empty list would go unreported. The message names picture 1 because count is still 1,
    // counted from zero.
    Get<tw::AudioSource>("/Sound").Stop();
    flowers->AudioChanger();
    EXPECT_EQ(log.Count("QuestionManager on /Flowers: audioclips has no clip for picture 1 (it needs one per picture)"), 1u);
}

}  // namespace
}  // namespace game
