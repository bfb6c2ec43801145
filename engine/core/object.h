#pragma once
// Identity of engine objects and weak, generation-checked references to them.
//
// Every GameObject and Component registers in one slot table. A slot is reused only after its
// generation has been bumped, so a Ref taken before an object was destroyed never resolves to
// the object that later took the same slot. Anything that outlives a frame (tasks, tweens,
// callbacks, request completions) keeps a Ref, never a raw pointer.

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

struct ObjectHandle {
    std::uint32_t index = 0;  // 0 is the empty handle
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectHandle&) const = default;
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

    T* Get() const { return static_cast<T*>(Object::Resolve(m_Handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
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
    ObjectHandle m_Handle;
};

}  // namespace engine
