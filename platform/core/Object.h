#pragma once
// Base of everything a Ref<T> can point at. Each live object owns a slot in a global table
// whose generation changes when the object goes, so a stale handle is detected, never followed.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

struct ObjectHandle {
    std::uint32_t slot = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
    explicit operator bool() const { return slot != 0; }
};

namespace detail {
/// Reports a dereference of an empty or stale Ref on standard error and aborts.
[[noreturn]] void DereferencedDeadRef(ObjectHandle handle);
}  // namespace detail

class ObjectTable {
public:
    static ObjectHandle Acquire();
    static void Release(ObjectHandle handle);
    static bool IsAlive(ObjectHandle handle) {
        auto& g = Generations();
        return handle.slot != 0 && handle.slot < g.size() && g[handle.slot] == handle.generation;
    }
    static std::size_t LiveCount();

private:
    // Inline: every Ref check reads it.
    static std::vector<std::uint32_t>& Generations() {
        static std::vector<std::uint32_t> generations{0};
        return generations;
    }
};

class Object {
public:
    Object() : _handle(ObjectTable::Acquire()) {}
    virtual ~Object() { ObjectTable::Release(_handle); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return _handle; }

protected:
    /// Ends the object's life as seen by every Ref, before its memory is released.
    void ReleaseHandle() { ObjectTable::Release(_handle); }

private:
    ObjectHandle _handle;
};

/// A weak reference: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _handle(target ? target->Handle() : ObjectHandle{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ObjectTable::IsAlive(_handle) ? _target : nullptr; }
    /// Dereferencing an empty or stale Ref is a bug: debug builds abort with a message saying which.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectHandle Handle() const { return _handle; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* Checked() const {
#ifndef NDEBUG
        if (!ObjectTable::IsAlive(_handle)) detail::DereferencedDeadRef(_handle);
#endif
        return Get();
    }

    T* _target = nullptr;
    ObjectHandle _handle;
};

}  // namespace platform
