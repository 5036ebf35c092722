/*
 * Drives a text field through fed mouse, text and key input and checks its text, focus, events and
 * drawn vertices. The fixture loads a small form, then records the field's text at each value
 * change and each end of an edit. Typed text reaches the field once a click has focused it, so the
 * steps within a test depend on their order.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// The field sits at the middle of the 1920 x 1080 screen, (960, 540). Elsewhere is 300 above it,
// at (960, 840), and gives a click somewhere to land outside the field.
constexpr const char* kForm = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Field", "rect": { "sizeDelta": [400, 60] },
      "components": [ { "type": "Image" },
                      { "type": "InputField", "text": "old", "characterLimit": 5,
                        "textComponent": "/Canvas/Field/Text:Text", "placeholder": "/Canvas/Field/Hint:Text" } ],
      "children": [
        { "name": "Text", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Text", "fontSize": 30 } ] },
        { "name": "Hint", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Text", "text": "Answer..." } ] } ] },
    { "name": "Elsewhere", "rect": { "anchoredPosition": [0, 300] }, "components": [ { "type": "Image" } ] }
  ] }
])";

class InputFieldTest : public test::UiFixture {
public:
    InputFieldTest() {
        Load(kForm);
        field = &Get<InputField>("/Canvas/Field");
        // Listening starts after the load, so the loaded "old" is not in the record.
        field->onValueChanged.AddListener([this] { changes.push_back(field->text()); });
        field->onEndEdit.AddListener([this] { ends.push_back(field->text()); });
    }
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }
    void Type(const std::string& s) {
        input.Feed().TextInput(s);
        Frame();
    }
    // Press and release get a frame each, so the key is seen going down before it comes up.
    void Tap(const char* key) {
        input.Feed().KeyDown(key);
        Frame();
        input.Feed().KeyUp(key);
        Frame();
    }

    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
    const Vector2 centre{960, 540};
};

TEST_F(InputFieldTest, ClickFocusesTypingReplacesThenAppendsAndReturnEnds) {
    EXPECT_EQ(Get<Text>("/Canvas/Field/Text").text, "old");
    EXPECT_FALSE(Get<Text>("/Canvas/Field/Hint").enabled()) << "the placeholder hides while there is text";
    Type("x");
    EXPECT_EQ(field->text(), "old") << "not focused: typing goes nowhere";

    Click(centre);
    EXPECT_TRUE(field->isFocused());
    Type("1");
    Type("23");
    EXPECT_EQ(field->text(), "123");
    Tap("Backspace");
    EXPECT_EQ(field->text(), "12");
    // "12" plus seven digits would make nine characters; the limit of 5 lets in just "345".
    Type("3456789");
    EXPECT_EQ(field->text(), "12345") << "the character limit";
    EXPECT_EQ(Get<Text>("/Canvas/Field/Text").text, "12345");
    Tap("Return");
    EXPECT_FALSE(field->isFocused());
    // One entry per edit, not per character: "23" came in a single frame and takes "1" straight to
    // "123".
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "123", "12", "12345"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"12345"}));

    // Focus again and clear it all: the placeholder shows; a click elsewhere ends the edit.
    Click(centre);
    // The first edit after focusing acts on the whole text, so one Backspace empties "12345", as
    // the first "1" replaced "old".
    Tap("Backspace");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(Get<Text>("/Canvas/Field/Hint").enabled());
    Click({960, 840});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, TheFocusedFieldShowsACaretAndAMultiByteCharacterIsOneCharacter) {
    Click(centre);
    Type("h\xC3\xA9");  // "hé"
    Tap("Backspace");
    EXPECT_EQ(field->text(), "h");

    DrawList2D list;
    ui.BuildDrawList(list);
    // Saved now because the same list is built afresh below.
    const size_t focused = list.vertices.size();
    field->DeactivateInputField();
    ui.BuildDrawList(list);
    // Field panel + "h" either way; the caret only while focused (or blinked off).
    EXPECT_GE(focused, list.vertices.size());
    EXPECT_LE(focused, list.vertices.size() + 4);
    field->interactable = false;
    Click(centre);
    EXPECT_FALSE(field->isFocused()) << "a field that is not interactable takes no focus";
}

}  // namespace
}  // namespace tw
