#pragma once
// InlineVector<T, N>: a vector whose first N elements live inside it. Up to N there is no
// allocation and no pointer to another block to follow; past N the elements move to the heap and
// it grows as std::vector does. Iterators are plain pointers, invalidated as a vector's are.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

template <class T, std::size_t N>
class InlineVector {
    static_assert(N > 0, "an InlineVector keeps at least one element inside");
    static_assert(std::is_nothrow_move_constructible_v<T>, "elements move when the vector grows");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(const InlineVector& other) requires std::is_copy_constructible_v<T> { Append(other); }
    InlineVector(InlineVector&& other) noexcept { Take(other); }
    InlineVector& operator=(const InlineVector& other) requires std::is_copy_constructible_v<T> {
        if (this != &other) {
            clear();
            Append(other);
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            clear();
            Release();
            Take(other);
        }
        return *this;
    }
    ~InlineVector() {
        clear();
        Release();
    }

    T* data() { return _data; }
    const T* data() const { return _data; }
    iterator begin() { return _data; }
    iterator end() { return _data + _size; }
    const_iterator begin() const { return _data; }
    const_iterator end() const { return _data + _size; }
    size_type size() const { return _size; }
    size_type capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }

    T& operator[](size_type i) { return _data[i]; }
    const T& operator[](size_type i) const { return _data[i]; }
    T& at(size_type i) { return _data[Checked(i)]; }
    const T& at(size_type i) const { return _data[Checked(i)]; }
    T& front() { return _data[0]; }
    const T& front() const { return _data[0]; }
    T& back() { return _data[_size - 1]; }
    const T& back() const { return _data[_size - 1]; }

    void reserve(size_type n) {
        if (n > _capacity) Relocate(n);
    }
    template <class... A>
    T& emplace_back(A&&... args) {
        if (_size < _capacity) {
            T* slot = ::new (static_cast<void*>(_data + _size)) T(std::forward<A>(args)...);
            ++_size;
            return *slot;
        }
        // The new element first: `args` may refer to an element of this vector.
        const size_type grown = std::max<size_type>(2 * _capacity, _size + 1);
        T* fresh = Allocate(grown);
        ::new (static_cast<void*>(fresh + _size)) T(std::forward<A>(args)...);
        MoveInto(fresh, grown);
        ++_size;
        return _data[_size - 1];
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back() { std::destroy_at(_data + --_size); }

    iterator erase(const_iterator first, const_iterator last) {
        T* from = _data + (first - _data);
        T* to = _data + (last - _data);
        if (from == to) return from;
        T* newEnd = std::move(to, end(), from);
        std::destroy(newEnd, end());
        _size = static_cast<std::uint32_t>(newEnd - _data);
        return from;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    void clear() {
        std::destroy(begin(), end());
        _size = 0;
    }

private:
    T* Inline() { return std::launder(reinterpret_cast<T*>(_inline)); }
    bool IsInline() const { return _data == reinterpret_cast<const T*>(_inline); }
    size_type Checked(size_type i) const {
        if (i >= _size) throw std::out_of_range("InlineVector index out of range");
        return i;
    }
    static T* Allocate(size_type n) { return std::allocator<T>().allocate(n); }
    // Gives back the heap block, if any (the elements are gone already).
    void Release() {
        if (!IsInline()) std::allocator<T>().deallocate(_data, _capacity);
        _data = Inline();
        _capacity = N;
    }
    // Moves the elements into `fresh` (capacity `n`), which becomes the storage.
    void MoveInto(T* fresh, size_type n) {
        std::uninitialized_move(begin(), end(), fresh);
        std::destroy(begin(), end());
        if (!IsInline()) std::allocator<T>().deallocate(_data, _capacity);
        _data = fresh;
        _capacity = static_cast<std::uint32_t>(n);
    }
    void Relocate(size_type n) { MoveInto(Allocate(n), n); }
    void Append(const InlineVector& other) {
        reserve(other._size);
        for (const T& v : other) emplace_back(v);
    }
    // Takes the elements of `other` (this one empty and inline); leaves it empty.
    void Take(InlineVector& other) noexcept {
        if (other.IsInline()) {
            std::uninitialized_move(other.begin(), other.end(), _data);
            _size = other._size;
            other.clear();
        } else {
            _data = other._data;
            _size = other._size;
            _capacity = other._capacity;
            other._data = other.Inline();
            other._size = 0;
            other._capacity = N;
        }
    }

    T* _data = Inline();
    std::uint32_t _size = 0;
    std::uint32_t _capacity = N;
    alignas(T) std::byte _inline[N * sizeof(T)];
};

}  // namespace platform
