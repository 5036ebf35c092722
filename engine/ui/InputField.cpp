/*
 * Edits a line of text by polling Input in Update while UiSystem holds this field as its focused
 * one. New text from typing and from SetText goes through Set, which cuts it to the limit, ignores
 * a value equal to the current one, refreshes the text and placeholder components and then raises
 * onValueChanged. Focus is kept in UiSystem, so activating a field first ends the edit of the one
 * found there; clicks, Return, presses elsewhere and disabling all lead to ActivateInputField or
 * DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiSystem.h"

namespace tw {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the other bytes
// counts code points.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Cuts `s` to at most `limit` code points (limit 0: no limit).
void Limit(std::string& s, int limit) {
    // A negative limit also means no limit; it must not reach the cast below, where it would
    // become a huge number.
    if (limit <= 0) return;
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // With limit 2 and the bytes 61 C3 A9 62, the third character starts at i = 3 when n is 2,
        // so three bytes stay and the two-byte character is not split.
        if (n++ == static_cast<size_t>(limit)) {
            s.resize(i);
            return;
        }
    }
}

}  // namespace

bool InputField::isFocused() const {
    const Engine* engine = GetSceneObject().FindEngine();
    const UiSystem* ui = engine ? engine->Find<UiSystem>() : nullptr;
    return ui && ui->Focused() == this;
}

void InputField::Set(std::string value, bool notify) {
    Limit(value, characterLimit);
    // Compared after the cut: with limit 3 and "abc" held, setting "abcd" raises no event.
    if (value == text_) return;
    if (!woken_) {
        text_ = std::move(value);
        return;
    }
    text_ = std::move(value);
    Refresh();
    if (notify) onValueChanged.Invoke();
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = text_;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (isFocused()) return;
    UiSystem& ui = GetEngine().Get<UiSystem>();
    if (InputField* other = ui.Focused()) other->DeactivateInputField();
    ui.SetFocused(this);
    selectAll_ = true;
    // Text and keys of the frame that focused the field were meant for what
    // had the focus before; the field reads input from the next frame.
    focusFrame_ = GetEngine().GetTime().frameCount();
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // The focus is cleared before onEndEdit runs, so a handler that deactivates the field again
    // returns at the check above and the event is not repeated.
    GetEngine().Get<UiSystem>().SetFocused(nullptr);
    selectAll_ = false;
    onEndEdit.Invoke();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::Awake() {
    woken_ = true;
    // Cut again here because characterLimit may have been set after the text.
    Limit(text_, characterLimit);
    Refresh();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!isFocused()) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    if (GetEngine().GetTime().frameCount() == focusFrame_) return;
    const Input& input = GetEngine().Get<Input>();
    // A press elsewhere (other UI or none) ends the edit.
    auto pressedElsewhere = [this](Vector2 at) {
        // Walking up from the topmost object lets a hit on a child, such as the field's text,
        // count as inside; hitting nothing counts as elsewhere.
        for (const SceneObject* o = ui::TopmostAt(GetEngine(), at); o; o = o->GetParent())
            if (o == &GetSceneObject()) return false;
        return true;
    };
    bool elsewhere = input.GetMouseButtonDown(0) && pressedElsewhere(input.mousePosition());
    for (int i = 0, n = input.touchCount(); i < n && !elsewhere; ++i) {
        const Touch t = input.GetTouch(i);
        elsewhere = t.phase == TouchPhase::Began && pressedElsewhere(t.position);
    }
    if (elsewhere) {
        DeactivateInputField();
        return;
    }
    // Edits gather in a copy, so Backspace and typing in one frame raise a single onValueChanged.
    std::string value = text_;
    if (input.GetKeyDown("Backspace")) {
        if (selectAll_) {
            value.clear();
        } else {
            while (!value.empty() && IsContinuation(value.back())) value.pop_back();
            // The loop above removed the continuation bytes; this removes the lead byte, so one
            // Backspace takes a whole code point.
            if (!value.empty()) value.pop_back();
        }
        selectAll_ = false;
    }
    const std::string& typed = input.inputString();
    if (!typed.empty()) {
        if (selectAll_) value.clear();
        selectAll_ = false;
        // Drops control characters; the cast keeps bytes from 0x80 up from comparing as negative
        // where char is signed.
        for (char c : typed)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) value.push_back(c);
        if (characterLimit > 0 && CodePoints(value) > static_cast<size_t>(characterLimit)) Limit(value, characterLimit);
    }
    if (value != text_) Set(std::move(value), true);
    // Checked last, so text typed in the same frame as Return is kept and its onValueChanged comes
    // before onEndEdit.
    if (input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter")) DeactivateInputField();
}

TW_REGISTER_COMPONENT(InputField, tw::Selectable) {
    t.Property<std::string>("text", &InputField::text, &InputField::SetText);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Op1("SetText", &InputField::SetText);
    t.Op("ActivateInputField", &InputField::ActivateInputField);
    t.Op("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace tw
