#include "engine/base/Object.h"

#include <cassert>

namespace tw {
namespace {

struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
};

// The object table: slot 0 is never used so that a zero id means none.
struct ObjectTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

// Never destroyed: objects held by other statics (shared assets) may outlive
// every ordinary static, and their destructors still release their slots.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = Table();
    Slot& slot = t.slots[id_.index];
    assert(slot.object == this && "object table corrupted");
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    t.freeList.push_back(id_.index);
    --t.live;
}

std::string Object::DebugName() const { return "object #" + std::to_string(id_.index); }

bool Object::IsAlive(ObjectId id) { return Find(id) != nullptr; }

Object* Object::Find(ObjectId id) {
    const ObjectTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace tw
