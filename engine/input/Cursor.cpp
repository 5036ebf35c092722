/*
 * Keeps the wanted cursor state in two flags shared by all callers; Reset puts back the free,
 * shown start state.
 */
#include "engine/input/Cursor.h"

namespace tw {

namespace {
bool gLocked = false;
bool gVisible = true;
}  // namespace

bool Cursor::locked() { return gLocked; }
bool Cursor::visible() { return gVisible; }
void Cursor::SetLocked(bool locked) { gLocked = locked; }
void Cursor::SetVisible(bool visible) { gVisible = visible; }
void Cursor::Reset() {
    gLocked = false;
    gVisible = true;
}

}  // namespace tw
