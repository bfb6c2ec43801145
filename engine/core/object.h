#pragma once
// Identity of engine objects and weak, generation-checked references to them.
//
// Every GameObject and Component registers in one slot table. A slot is reused only after its
// generation has been bumped, so a Ref taken before an object was destroyed never resolves to
// the object that later took the same slot. Anything that outlives a frame (tasks, tweens,
// callbacks, request completions) keeps a Ref, never a raw pointer.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

struct ObjectHandle {
    std::uint32_t index = 0;  // 0 is the empty handle
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectHandle&) const = default;
};

// Thrown by a checked dereference (Ref<T>::operator-> and operator*) of a handle whose object is
// gone. The frame loop logs an exception out of a lifecycle call and goes on, and one out of a
// task ends that task only, so a dead handle costs the call that used it, never a read of freed
// or null memory.
class DeadRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    Object();
    // A copy is a new object with a new identity; only the name is copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the run of the process, never reused.
    std::int64_t GetInstanceID() const { return m_InstanceId; }
    ObjectHandle handle() const { return m_Handle; }

    std::string name;

    // Resolves a handle; nullptr when the object is gone.
    static Object* Resolve(ObjectHandle handle);
    // Number of live objects (tests and diagnostics).
    static size_t LiveCount();
    // Logs the dead handle (slot and generation) and throws DeadRefError.
    [[noreturn]] static void DeadDereference(ObjectHandle handle);

private:
    void Register();
    ObjectHandle m_Handle;
    std::int64_t m_InstanceId = 0;
};

// A weak reference to an Object of type T. Empty once the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally as `= nullptr`
    Ref(T* object)
        : m_Handle(object ? static_cast<const Object*>(object)->handle() : ObjectHandle{}) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Handle(other.handle()) {}  // NOLINT

    // The object, or nullptr once it is gone: the unchecked form, for code that tests the result.
    T* Get() const { return static_cast<T*>(Object::Resolve(m_Handle)); }
    // Checked dereference: an empty or dead handle is logged and throws DeadRefError.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return m_Handle == other.m_Handle; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { m_Handle = {}; }
    ObjectHandle handle() const { return m_Handle; }
    // Rebuilds a typed Ref from a handle; the caller vouches for the type.
    static Ref FromHandle(ObjectHandle handle) {
        Ref r;
        r.m_Handle = handle;
        return r;
    }

private:
    T* Checked() const {
        T* object = Get();
        if (object == nullptr) Object::DeadDereference(m_Handle);
        return object;
    }

    ObjectHandle m_Handle;
};

}  // namespace engine
