/*
 * Steps a typed-answer quiz through pictures and plays their clips. A right answer that is not the
 * last starts ThingsChanger, which blocks submissions for a second, then clears the input, swaps
 * the picture and moves count on. FlowerImages sets the number of questions, and Images_Names and
 * audioclips are read with the same index, so the three lists must share one order.
 */
#include "game/tasks/QuestionManager.h"

#include <cctype>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace tw;

namespace game {

// Checked against the size of Images_Names, as a picture may have no name; the result is then
// null.
const std::string* QuestionManager::Expected(int index) const {
    return index >= 0 && static_cast<size_t>(index) < Images_Names.size() ? &Images_Names[index] : nullptr;
}

// Only the typed text is lowered: "Rose" matches the name "rose", but a name stored as "Rose"
// could never be matched.
bool QuestionManager::Matches(const std::string& typed, const std::string& expected) const {
    std::string lower = typed;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == expected;
}

void QuestionManager::Advance(bool last) {
    // count is left alone here; ThingsChanger raises it after the pause, so until then it still
    // means the answered picture.
    if (!last) StartRoutine(ThingsChanger());
}

void QuestionManager::ShowImage(const Ref<Image>& image, bool on) {
    if (Image* i = image.Get()) i->GetSceneObject().SetActive(on);
}

Routine QuestionManager::ThingsChanger() {
    pausing_ = true;
    co_await Wait(1.0);
    // No wait follows, so submissions open again in the same step that changes the picture and
    // count.
    pausing_ = false;
    Show(correctAns, false);
    if (InputField* field = userAnswer.Get()) field->SetText("");
    // Keeps count + 1 a valid index: with three pictures and count 2, 3 >= 3 ends the routine
    // before the swap.
    if (static_cast<size_t>(count + 1) >= FlowerImages.size()) co_return;
    ShowImage(FlowerImages[count], false);
    ShowImage(FlowerImages[count + 1], true);
    // Raised last, because both calls above find the old and the new picture from the old count.
    ++count;
}

void QuestionManager::AudioChanger() {
    AudioSource* source = Source.Get();
    // A request made while a clip is playing is dropped, not queued.
    if (!source || source->isPlaying()) return;
    if (count < 0 || static_cast<size_t>(count) >= audioclips.size()) {
        Fault("audioclips has no clip for picture " + std::to_string(count) + " (it needs one per picture)");
        return;
    }
    PlayAudio(audioclips[count]);
}

// FlowerImages, Images_Names and AudioChanger belong to this class; the remaining entries come
// from TypedAnswerQuiz.
TW_REGISTER_COMPONENT(QuestionManager, tw::Component) {
    t.Field("FlowerImages", &QuestionManager::FlowerImages);
    t.Field("audioclips", &QuestionManager::audioclips);
    t.Field("Images_Names", &QuestionManager::Images_Names);
    t.Field("wrong", &QuestionManager::wrong);
    t.Field("correct", &QuestionManager::correct);
    t.Field("Source", &QuestionManager::Source);
    t.Field("userAnswer", &QuestionManager::userAnswer);
    t.Field("warningText", &QuestionManager::warningText);
    t.Field("HintTxt", &QuestionManager::HintTxt);
    t.Field("correctAns", &QuestionManager::correctAns);
    t.Field("queTxtCount", &QuestionManager::queTxtCount);
    t.Field("OnComplete", &QuestionManager::OnComplete);
    t.Field("count", &QuestionManager::count);
    t.Field("answers", &QuestionManager::answers);
    t.Field("isTrue", &QuestionManager::isTrue);
    t.Op("GetInput", &QuestionManager::GetInput);
    t.Op("AnswerChecker", &QuestionManager::AnswerChecker);
    t.Op("Hint", &QuestionManager::Hint);
    t.Op1("PlayAudio", &QuestionManager::PlayAudio);
    t.Op("playSfx", &QuestionManager::playSfx);
    t.Op("result", &QuestionManager::result);
    t.Op("onComplete", &QuestionManager::onComplete);
    t.Op("AudioChanger", &QuestionManager::AudioChanger);
}

}  // namespace game
