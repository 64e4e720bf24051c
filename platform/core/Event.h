#pragma once
// Event<Args...>: a list of callbacks. Subscribing returns a Connection; a handler may subscribe
// or unsubscribe (itself or others) while the event is being raised: handlers added during a raise
// are first called by the next raise, handlers removed during a raise are not called after removal.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class EventCoreBase {
public:
    virtual ~EventCoreBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};

/// Token of one subscription. Copyable; disconnecting twice or after the event is gone is harmless.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<EventCoreBase> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}
    void Disconnect() {
        if (auto core = _core.lock()) core->Remove(_id);
        _core.reset();
        _id = 0;
    }
    bool IsConnected() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<EventCoreBase> _core;
    std::uint64_t _id = 0;
};

/// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : _c(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : _c(std::exchange(o._c, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            _c.Disconnect();
            _c = std::exchange(o._c, {});
        }
        return *this;
    }
    ~ScopedConnection() { _c.Disconnect(); }
    void Disconnect() { _c.Disconnect(); }
    bool IsConnected() const { return _c.IsConnected(); }

private:
    Connection _c;
};

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection Subscribe(Handler handler) {
        auto id = ++_core->nextId;
        _core->slots.push_back({id, std::move(handler)});
        return Connection(_core, id);
    }
    void Unsubscribe(Connection& connection) { connection.Disconnect(); }

    void Raise(Args... args) const {
        Core& c = *_core;
        if (c.slots.empty()) return;
        // Keep the core alive even if the owner of the event is destroyed by a handler.
        auto keep = _core;
        const std::size_t n = c.slots.size();
        ++c.raising;
        for (std::size_t i = 0; i < n; ++i) {
            if (c.slots[i].id != 0) c.slots[i].fn(args...);
        }
        if (--c.raising == 0 && c.holes) c.Compact();
    }
    void operator()(Args... args) const { Raise(args...); }

    bool HasSubscribers() const {
        for (auto& s : _core->slots)
            if (s.id != 0) return true;
        return false;
    }
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (auto& s : _core->slots) n += s.id != 0;
        return n;
    }
    void Clear() {
        for (auto& s : _core->slots) s.id = 0;
        _core->holes = true;
        if (_core->raising == 0) _core->Compact();
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
    };
    struct Core final : EventCoreBase {
        std::vector<Slot> slots;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool holes = false;
        void Remove(std::uint64_t id) override {
            for (auto& s : slots) {
                if (s.id == id) {
                    s.id = 0;
                    holes = true;
                    break;
                }
            }
            if (raising == 0 && holes) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
            holes = false;
        }
    };
    std::shared_ptr<Core> _core;
};

}  // namespace platform
