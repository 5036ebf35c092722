#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace tw {

class Text;
class Graphic;

/// A one-line text entry. A click focuses it (and ends the edit of any other
/// field); while focused, typed text (Input::inputString) is appended at the
/// end, Backspace removes the last character, and Return ends the edit.
/// Focusing selects the whole text, so what is typed first replaces it (and a
/// Backspace clears it), as on phones. A click on other UI or on nothing also
/// ends the edit. Every change of `text` invokes onValueChanged; the end of
/// an edit invokes onEndEdit. At most characterLimit characters (code points)
/// are kept when it is above zero.
///
/// The field shows its text in `textComponent` (its text follows `text`) with
/// a blinking caret while focused, and shows `placeholder` only while the
/// text is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    /// Most characters kept; 0: no limit.
    int characterLimit = 0;
    EventList onValueChanged;
    EventList onEndEdit;

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit) and invokes onValueChanged if it changed.
    void SetText(std::string value);
    /// Replaces the text without invoking onValueChanged.
    void SetTextWithoutNotify(std::string value);

    [[nodiscard]] bool isFocused() const;
    /// Focuses the field (selecting its text) as a click would.
    void ActivateInputField();
    /// Ends the edit if the field is focused, invoking onEndEdit.
    void DeactivateInputField();
    /// Whether the whole text is selected (the next typing replaces it).
    [[nodiscard]] bool isAllSelected() const { return selectAll_ && isFocused(); }

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Set(std::string value, bool notify);
    void Refresh();

    std::string text_;
    bool selectAll_ = false;
    // Before Awake (while content is read) the text is taken quietly.
    bool woken_ = false;
    unsigned long long focusFrame_ = 0;
};

}  // namespace tw
