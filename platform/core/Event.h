#pragma once
// Event<Args...>: a list of callbacks. Subscribing returns a Connection; a handler may subscribe,
// unsubscribe (itself or others) or clear the event while it is being raised: handlers added during
// a raise are first called by the next raise, handlers removed during a raise are not called after
// removal. The handler array never changes shape during a raise (additions wait in a list of their
// own, removals leave holes), so a running handler is never moved or destroyed.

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

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection Subscribe(Handler handler) {
        Core& c = *_core;
        auto id = ++c.nextId;
        if (c.raising) {
            c.added.push_back({id, std::move(handler)});
            c.dirty = true;
        } else {
            c.slots.push_back({id, std::move(handler)});
        }
        return Connection(_core, id);
    }
    void Unsubscribe(Connection& connection) { connection.Disconnect(); }

    void Raise(Args... args) const {
        Core& c = *_core;
        if (c.slots.empty()) return;
        // Keep the core alive even if the owner of the event is destroyed by a handler.
        auto keep = _core;
        struct Raising {
            Core& c;
            explicit Raising(Core& core) : c(core) { ++c.raising; }
            ~Raising() {
                if (--c.raising == 0 && c.dirty) c.Settle();
            }
        } raising(c);
        for (const Slot& s : c.slots)
            if (s.id != 0) s.fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    bool HasSubscribers() const { return SubscriberCount() != 0; }
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (auto& s : _core->slots) n += s.id != 0;
        for (auto& s : _core->added) n += s.id != 0;
        return n;
    }
    void Clear() {
        Core& c = *_core;
        for (auto& s : c.slots) s.id = 0;
        for (auto& s : c.added) s.id = 0;
        c.dirty = true;
        if (c.raising == 0) c.Settle();
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
    };
    struct Core final : EventCoreBase {
        std::vector<Slot> slots;
        std::vector<Slot> added;  // subscribed during a raise, joining `slots` when it ends
        std::uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;  // holes in `slots` or entries in `added`
        void Remove(std::uint64_t id) override {
            for (auto* list : {&slots, &added})
                for (auto& s : *list)
                    if (s.id == id) {
                        s.id = 0;
                        dirty = true;
                        if (raising == 0) Settle();
                        return;
                    }
        }
        /// Outside a raise: drops the holes and appends the handlers added during it.
        void Settle() {
            ++raising;  // a handler's destructor that subscribes or unsubscribes only queues or marks
            while (dirty) {
                dirty = false;
                std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
                for (std::size_t i = 0; i < added.size(); ++i)
                    if (added[i].id != 0) slots.push_back(std::move(added[i]));
                added.clear();
            }
            --raising;
        }
    };
    std::shared_ptr<Core> _core;
};

}  // namespace platform
