// The quizzes' counters read as a label and a number apart ("Picked:  3"),
// never run together: the label's laid-out text ends clear of the widest
// count's, as the player sees them on a phone.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/GlyphCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/game/menus/MenuFixture.h"

using namespace tw;

namespace {

// Screen pixels between the label's last glyph and the count's first.
constexpr float kLeastGap = 8;

class QuizCountTest : public testsupport::MenuTest {
protected:
    // The bounds of `text` laid out as `path`'s Text lays out its own.
    Rect Laid(const std::string& path, const std::string& text) {
        SceneObject* o = Find(path);
        EXPECT_TRUE(o) << path;
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        EXPECT_TRUE(t) << path;
        if (!t) return {};
        const RectTransform::Frame frame = RectTransform::FrameOf(*o);
        TextLayout::Settings s;
        s.rect = frame.ScreenRect();
        s.unitScale = frame.scale.y;
        s.pixelSize = static_cast<float>(t->fontSize) * s.unitScale;
        s.alignment = t->alignment;
        s.wrap = t->wrap;
        TextLayout layout;
        layout.Layout(text, s, GlyphCache::Shared());
        return layout.bounds();
    }
};

TEST_F(QuizCountTest, EachQuizCountStandsClearOfItsLabel) {
    ASSERT_TRUE(GlyphCache::Shared().HasFont());
    engine.GetScreen().SetResolution(1080, 1920);
    app.SetPlatform(RuntimePlatform::Android);
    LoadContentScene("GamePlay");
    engine.Frames(3, kDt);
    // The widest counts each quiz can show.
    struct Case {
        const char* quiz;
        const char* count;
    };
    for (const Case& c : {Case{"/Activities/Homework/Canvas/Quiz", "6"}, Case{"/Activities/Flowers/Canvas/Quiz", "5"}}) {
        SCOPED_TRACE(c.quiz);
        const std::string quiz = c.quiz;
        const Rect label = Laid(quiz + "/AnsweredLabel", Find(quiz + "/AnsweredLabel")->GetComponent<Text>()->text);
        const Rect count = Laid(quiz + "/Answered", c.count);
        EXPECT_GE(count.xMin() - label.xMax(), kLeastGap)
            << "label ends at " << label.xMax() << ", count starts at " << count.xMin();
    }
}

}  // namespace
