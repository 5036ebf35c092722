#pragma once
#include <string>
#include <vector>

#include "game/tasks/TypedAnswerQuiz.h"

namespace tw {
class Image;
}

namespace game {

/// A typed-answer quiz whose questions are pictures (flowers) whose name is
/// typed: the typed text, lower-cased, must equal the picture's name exactly.
/// Each picture has its clip, played by AudioChanger. After a right answer
/// the next picture shows at the end of the one-second pause, which is when
/// `count` moves on; submissions during the pause are ignored, so a quick
/// second submit can never step past the last picture. After the last
/// picture there is no pause: the mark stays and the input keeps the answer.
class QuestionManager final : public TypedAnswerQuiz {
public:
    /// One picture per question; only the current one is shown.
    std::vector<tw::Ref<tw::Image>> FlowerImages;
    /// The expected names, lower case, one per picture.
    std::vector<std::string> Images_Names;

    /// Plays the current picture's clip unless Source is playing.
    void AudioChanger();
    /// True during the pause after a right answer.
    [[nodiscard]] bool Pausing() const { return pausing_; }

protected:
    [[nodiscard]] int QuestionCount() const override { return static_cast<int>(FlowerImages.size()); }
    [[nodiscard]] const std::string* Expected(int index) const override;
    [[nodiscard]] bool Matches(const std::string& typed, const std::string& expected) const override;
    [[nodiscard]] float HintSeconds() const override { return 0.6f; }
    void Advance(bool last) override;
    [[nodiscard]] bool Accepts() const override { return !pausing_; }

private:
    tw::Routine ThingsChanger();
    static void ShowImage(const tw::Ref<tw::Image>& image, bool on);

    bool pausing_ = false;
};

}  // namespace game
