#pragma once
// SmallFunction<Sig, N>: a move-only std::function that never allocates. The callable lives in an
// inline buffer of N bytes; one that does not fit is a compile error (capture a pointer to bigger
// state instead). Moving a trivially copyable callable is a plain byte copy. Moves are noexcept: a
// callable whose own move throws (a captured const string copying itself without memory) terminates.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Sig, std::size_t Capacity = 48>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;
    using Invoker = R (*)(void*, Args&&...);

    // A small trivially copyable callable (a lambda capturing a pointer or two) can cross a call
    // as two plain words in registers and be made again on the other side.
    template <class F>
    static constexpr bool kFitsWords = std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F> &&
                                       sizeof(F) <= 16 &&
                                       alignof(F) <= alignof(std::uint64_t) && std::is_invocable_r_v<R, F&, Args...> &&
                                       !std::is_pointer_v<F> && !std::is_member_pointer_v<F> &&
                                       !std::is_same_v<F, SmallFunction>;
    struct Words {
        std::uint64_t first;
        std::uint64_t second;
    };
    template <class F>
    requires kFitsWords<F>
    static Words WordsOf(const F& f) noexcept {
        Words words{};
        std::memcpy(&words, &f, sizeof(F));
        return words;
    }
    template <class F>
    requires kFitsWords<F>
    static constexpr Invoker InvokerOf() noexcept { return &Invoke<F>; }
    /// Makes this function (empty now) hold the callable `words` were taken from by WordsOf<F>,
    /// with `invoke` = InvokerOf<F>().
    void AdoptWords(Invoker invoke, Words words) noexcept {
        std::memcpy(_buf, &words, sizeof(words));
        _invoke = invoke;
        _manage = nullptr;
    }

    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    /// Stores a copy (or the moved value) of `f`. A null function pointer gives an empty function.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) SmallFunction(F&& f) {
        Construct(std::forward<F>(f));
    }

    SmallFunction(SmallFunction&& other) noexcept { Take(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const noexcept { return _invoke != nullptr; }

    /// Calls the stored callable; calling an empty function is undefined, test it first.
    R operator()(Args... args) const { return _invoke(_buf, std::forward<Args>(args)...); }

    void Reset() noexcept {
        if (_manage) _manage(Op::Destroy, _buf, nullptr);
        _invoke = nullptr;
        _manage = nullptr;
    }

    /// Makes the callable from `f` in place in this function, which must be empty. Unlike
    /// assigning a SmallFunction, this copies no buffer: only the callable's own bytes are written.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) void EmplaceIntoEmpty(F&& f) {
        Construct(std::forward<F>(f));
    }

private:
    enum class Op { Move, Destroy };

    template <class F>
    void Construct(F&& f) {
        using D = std::decay_t<F>;
        static_assert(sizeof(D) <= Capacity, "callable too big for SmallFunction: capture a pointer to the state");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callable over-aligned for SmallFunction");
        static_assert(std::is_move_constructible_v<D>, "SmallFunction needs a movable callable");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        }
        ::new (static_cast<void*>(_buf)) D(std::forward<F>(f));
        _invoke = &Invoke<D>;
        if constexpr (!std::is_trivially_copyable_v<D> || !std::is_trivially_destructible_v<D>) _manage = &Manage<D>;
    }

    template <class D>
    static R Invoke(void* self, Args&&... args) {
        return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
    }
    template <class D>
    static void Manage(Op op, void* self, void* from) noexcept {
        if (op == Op::Move) {
            ::new (self) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        } else {
            static_cast<D*>(self)->~D();
        }
    }

    void Take(SmallFunction& other) noexcept {
        if (!other._invoke) return;
        if (other._manage)
            other._manage(Op::Move, _buf, other._buf);
        else
            std::memcpy(_buf, other._buf, Capacity);
        _invoke = std::exchange(other._invoke, nullptr);
        _manage = std::exchange(other._manage, nullptr);
    }

    // The pointers first: a small callable then shares their cache line.
    R (*_invoke)(void*, Args&&...) = nullptr;
    void (*_manage)(Op, void*, void*) noexcept = nullptr;
    // Mutable like std::function: a const function may hold a mutable lambda.
    alignas(std::max_align_t) mutable unsigned char _buf[Capacity];
};

}  // namespace platform
