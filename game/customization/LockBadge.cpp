/*
 * Keeps a lock object in step with one stored key by polling the store's change counter every
 * frame.
 */
#include "game/customization/LockBadge.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"

using namespace tw;

namespace game {

void LockBadge::OnEnable() { Refresh(); }

void LockBadge::Update() {
    if (GetEngine().Get<Store>().Changes() != seen_) Refresh();
}

void LockBadge::Refresh() {
    Store& store = GetEngine().Get<Store>();
    seen_ = store.Changes();
    // A key never written reads as 0, so the lock shows; with free set, the stored value makes no
    // difference.
    if (SceneObject* lock = badge.Get()) lock->SetActive(!free && store.GetInt(key, 0) != 1);
}

TW_REGISTER_COMPONENT(LockBadge, tw::Component) {
    t.Field("key", &LockBadge::key);
    t.Field("free", &LockBadge::free);
    t.Field("badge", &LockBadge::badge);
}

}  // namespace game
