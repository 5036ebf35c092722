#pragma once
#include <string>
#include <vector>

#include "game/tasks/TypedAnswerQuiz.h"

namespace game {

/// A typed-answer quiz whose questions are texts (sums for the children):
/// the typed text must equal the expected answer exactly (case and blanks
/// count). A right answer moves `count` on at once; the question text
/// changes after the one-second pause, so during the pause a hint or a
/// submission already concerns the next question.
class MathsQuestion final : public TypedAnswerQuiz {
public:
    std::vector<std::string> Questions;
    std::vector<std::string> Answers;
    /// Shows the current question.
    tw::Ref<tw::Text> QueTxt;

protected:
    [[nodiscard]] int QuestionCount() const override { return static_cast<int>(Answers.size()); }
    [[nodiscard]] const std::string* Expected(int index) const override;
    [[nodiscard]] bool Matches(const std::string& typed, const std::string& expected) const override {
        return typed == expected;
    }
    [[nodiscard]] float HintSeconds() const override { return 0.4f; }
    void Advance(bool last) override;

private:
    tw::Routine ThingsChanger();
};

}  // namespace game
