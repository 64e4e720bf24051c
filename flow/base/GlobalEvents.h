#pragma once
// A static event bus, one channel per data type:
//
//   auto c = GlobalEvents<LevelStarted>::Happened.Subscribe([](LevelStarted e) { ... });
//   GlobalEvents<LevelStarted>::Call(LevelStarted{3});
//   GlobalEvents<LevelStarted>::Happened.Unsubscribe(c);
//
// GlobalEvents<> is the common base of every channel; GlobalEventsMaitenance lists each channel
// that has had a subscriber.

#include "platform/core/Event.h"

#include <functional>
#include <utility>
#include <vector>

template <class T = void>
class GlobalEvents;

/// The base every channel shares.
template <>
class GlobalEvents<void> {
public:
    virtual ~GlobalEvents() = default;
    /// Ends every subscription to the channel.
    virtual void RemoveAllSubscribers() = 0;
    GlobalEvents(const GlobalEvents&) = delete;
    GlobalEvents& operator=(const GlobalEvents&) = delete;

protected:
    GlobalEvents() = default;
};

class GlobalEventsMaitenance {
public:
    GlobalEventsMaitenance() = delete;

    /// Adds `eventSystem` to the list unless it is there already.
    static void RegisterNewEventSystem(GlobalEvents<>& eventSystem);
    /// Every channel that has had a subscriber since the process started (or since ResetState()),
    /// each once, in the order they got their first.
    static const std::vector<GlobalEvents<>*>& RegisteredEventSystems();
    /// Ends every subscription of every listed channel and empties the list, as in a fresh process
    /// (tests).
    static void ResetState();

private:
    static std::vector<GlobalEvents<>*> globalEvents;
};

template <class T>
class GlobalEvents : public GlobalEvents<> {
public:
    using Handler = std::function<void(T)>;

    /// The channel's one instance, made on first use and kept for the whole process.
    static GlobalEvents& EventSystemInstance() {
        static GlobalEvents s_eventSystemInstance;
        return s_eventSystemInstance;
    }

    /// Subscribers of the channel. The first subscriber registers the channel with
    /// GlobalEventsMaitenance.
    class HappenedEvent {
    public:
        platform::Connection Subscribe(Handler handler) const {
            GlobalEvents& instance = EventSystemInstance();
            if (!instance.m_eventBackingDelegate.HasSubscribers())
                GlobalEventsMaitenance::RegisterNewEventSystem(instance);
            return instance.m_eventBackingDelegate.Subscribe(std::move(handler));
        }
        void Unsubscribe(platform::Connection& connection) const { connection.Disconnect(); }
        bool HasSubscribers() const { return EventSystemInstance().m_eventBackingDelegate.HasSubscribers(); }
    };
    static constexpr HappenedEvent Happened{};

    /// Raises the channel with `eventData`.
    static void Call(T eventData) { EventSystemInstance().SafeCall(std::move(eventData)); }

    /// Calls every subscriber with `eventData`; does nothing when there is none.
    void SafeCall(T eventData) const { m_eventBackingDelegate.Raise(std::move(eventData)); }

    void RemoveAllSubscribers() override { m_eventBackingDelegate.Clear(); }

private:
    GlobalEvents() = default;

    platform::Event<T> m_eventBackingDelegate;
};
