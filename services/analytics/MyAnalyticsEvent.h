#pragma once
// A static event of the publishing facades. Its handler list is an immutable vector behind an
// atomic pointer: subscribing and unsubscribing build a new list and swap it in with a
// compare-and-swap, and a raise walks the list it loaded. It starts out holding one handler that
// does nothing. A handler removed during a raise is not called after its removal; one added
// during a raise is first called by the next raise.

#include "platform/core/Event.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Quillmoor::Scripts::MyAnalytics {

template <class... Args>
class MyAnalyticsEvent {
public:
    using Handler = std::function<void(Args...)>;

    MyAnalyticsEvent() : _core(std::make_shared<Core>()) { Reset(); }
    MyAnalyticsEvent(const MyAnalyticsEvent&) = delete;
    MyAnalyticsEvent& operator=(const MyAnalyticsEvent&) = delete;

    platform::Connection Subscribe(Handler handler) {
        const std::uint64_t id = ++_core->nextId;
        _core->Swap([&](List& list) { list.push_back({id, handler}); });
        return platform::Connection(_core, id);
    }
    void Unsubscribe(platform::Connection& connection) { connection.Disconnect(); }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> loaded = _core->list.load();
        for (const Slot& slot : *loaded)
            if (_core->Holds(loaded, slot.id)) slot.fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    /// Handlers subscribed, the do-nothing one included.
    std::size_t SubscriberCount() const { return _core->list.load()->size(); }
    /// Back to the do-nothing handler alone; earlier connections are left harmless.
    void Reset() {
        _core->list.store(std::make_shared<const List>(List{{0, [](Args...) {}}}));
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
    };
    using List = std::vector<Slot>;

    struct Core final : platform::EventCoreBase {
        std::atomic<std::shared_ptr<const List>> list;
        std::atomic<std::uint64_t> nextId{0};

        template <class Edit>
        void Swap(Edit edit) {
            std::shared_ptr<const List> expected = list.load();
            for (;;) {
                auto next = std::make_shared<List>(*expected);
                edit(*next);
                if (list.compare_exchange_weak(expected, std::shared_ptr<const List>(std::move(next)))) return;
            }
        }
        void Remove(std::uint64_t id) override {
            Swap([id](List& l) { std::erase_if(l, [id](const Slot& s) { return s.id == id; }); });
        }
        /// Whether the handler `id` of the list `loaded` is still subscribed.
        bool Holds(const std::shared_ptr<const List>& loaded, std::uint64_t id) const {
            const std::shared_ptr<const List> now = list.load();
            if (now == loaded) return true;
            return std::any_of(now->begin(), now->end(), [id](const Slot& s) { return s.id == id; });
        }
    };

    std::shared_ptr<Core> _core;
};

}  // namespace Quillmoor::Scripts::MyAnalytics
