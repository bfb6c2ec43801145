#include "engine/core/object.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is never handed out, so an all-zero handle is always empty.
// The tables are never destroyed: objects still alive at process exit (statics, the scene)
// unregister after every other static may be gone.
std::vector<Slot>& Slots() {
    static auto* slots = new std::vector<Slot>(1);
    return *slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static auto* free = new std::vector<std::uint32_t>();
    return *free;
}
std::int64_t g_NextInstanceId = 0;
size_t g_Live = 0;
}  // namespace

Object::Object() {
    Register();
}

Object::Object(const Object& other) : name(other.name) {
    Register();
}

void Object::Register() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
        // Freed slots are taken back in the reverse order of their freeing, which after a while
        // is scattered over the table, and the table is cold when a batch of objects is made
        // (a template's copy, a rebuilt farm). Asking for the next slots' lines now lets those
        // reads overlap the making of this object instead of each waiting in turn.
        const std::size_t left = free.size();
        if (left > 0) __builtin_prefetch(&slots[free[left - 1]], 1);
        if (left > 1) __builtin_prefetch(&slots[free[left - 2]], 1);
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    m_Handle = {index, slots[index].generation};
    m_InstanceId = ++g_NextInstanceId;
    ++g_Live;
}

Object::~Object() {
    auto& slots = Slots();
    Slot& slot = slots[m_Handle.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(m_Handle.index);
    --g_Live;
}

Object* Object::Resolve(ObjectHandle handle) {
    if (handle.index == 0) return nullptr;
    auto& slots = Slots();
    if (handle.index >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() {
    return g_Live;
}

void Object::DeadDereference(ObjectHandle handle) {
    const std::string what = handle.index == 0
                                 ? std::string("Ref: dereference of an empty handle")
                                 : "Ref: dereference of a dead handle (slot " + std::to_string(handle.index) +
                                       ", generation " + std::to_string(handle.generation) + ")";
    Log::Error(what);
    throw DeadRefError(what);
}

}  // namespace engine
