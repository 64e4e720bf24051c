#pragma once
// A state machine that plays an object's animation states and blends between them. States and
// parameters are named by hashes of their names (Animator::StringToHash). The controller (states,
// parameters, automatic transitions) is authored in the component's fields:
//
//   {"type": "Animator", "fields": {
//     "_states": [{"name": "idle"}, {"name": "work", "length": 0.8, "loop": false, "speedParameter": "Speed"}],
//     "_parameters": [{"name": "Speed", "defaultValue": 1}, {"name": "Work", "type": "Trigger"}],
//     "_transitions": [{"from": "idle", "to": "work", "trigger": "Work", "duration": 0.1},
//                      {"from": "work", "to": "idle", "exitTime": 1}]}}
//
// Animators advance in the animators phase of each frame, after the updates and tweens, by the
// frame's time. A cross-fade asked for during a frame therefore has advanced by that frame's time
// when the frame ends. Nothing here calls back into game code.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator : public Component {
public:
    enum class ParameterType : std::uint8_t { Float, Trigger };

    /// One state: a clip played at a rate.
    struct State {
        std::string name;
        float length = 1.0f;         ///< seconds of the clip at rate 1
        bool loop = true;            ///< a looping state plays on; another holds at its end
        float speed = 1.0f;          ///< playback rate
        std::string speedParameter;  ///< a float parameter multiplying `speed`; empty for none
        static void Describe(TypeBuilder<State>& t);
    };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0.0f;  ///< a float's starting value
        static void Describe(TypeBuilder<Parameter>& t);
    };
    /// A change of state the controller makes by itself, checked each frame while no cross-fade runs
    /// (the first that applies, in order).
    struct Transition {
        std::string from;  ///< a state's name; empty: from any state (a trigger is then required)
        std::string to;
        std::string trigger;     ///< taken once this trigger is set, which it resets; empty: on exit time
        float exitTime = 1.0f;   ///< without a trigger: once `from` has played this many lengths
        float duration = 0.25f;  ///< cross-fade seconds
        static void Describe(TypeBuilder<Transition>& t);
    };
    /// The last CrossFade call as it was asked (whether or not the state exists).
    struct CrossFadeRecord {
        int stateHash = 0;
        float duration = 0.0f;
        std::int64_t frame = -1;  ///< Time::FrameCount() of the call; -1 before any
        int number = 0;           ///< 1 for this animator's first cross-fade, 2 for the next, ...
    };

    /// The 32-bit FNV-1a hash of the name, as an int. Usable in constant expressions.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    /// Starts the state at its beginning and blends into it over `duration` seconds of game time
    /// (0 or less: at once). During a cross-fade the state faded from stays current; a new
    /// cross-fade meanwhile fades from the state that was being faded to. An unknown state logs a
    /// warning (once per hash) and changes nothing.
    void CrossFade(int stateHash, float duration);
    void CrossFade(std::string_view stateName, float duration);

    /// Unknown parameters log a warning (once per hash) and read 0 / false.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    /// A trigger stays set until a transition takes it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(int id) const;

    bool HasState(int stateHash) const;
    bool HasParameter(int id) const;

    /// The state playing (the one faded from during a cross-fade); 0 / "" without states. It starts
    /// as `_defaultState`, or the first state.
    int CurrentStateHash() const;
    const std::string& CurrentStateName() const;
    /// Seconds of the current state's clip played (rate applied); a looping state's time keeps
    /// growing past its length.
    float CurrentStateTime() const;
    /// CurrentStateTime over the clip's length (1 for a clip of no length).
    float NormalizedTime() const;
    bool IsInTransition() const;
    /// The state being faded to; 0 when no cross-fade runs.
    int NextStateHash() const;
    /// Share of the running cross-fade done, in [0, 1]; 0 when none runs.
    float TransitionProgress() const;
    const CrossFadeRecord& LastCrossFade() const { return _lastCrossFade; }

    // Building a controller in code, before or after first use.
    void AddState(State state);
    void AddParameter(Parameter parameter);
    void AddTransition(Transition transition);

    /// Advances by `deltaTime` seconds; the animators phase calls it for every active animator.
    void Update(float deltaTime);

    static void Describe(TypeBuilder<Animator>& t);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;
    };
    struct Resolved {
        int from = -1;  // -1: any state
        int to = 0;
        int trigger = -1;  // -1: exit time
        float exitTime = 1.0f;
        float duration = 0.0f;
    };
    struct ActiveList;  // the world's animators: a system of the world

    void EnsureBuilt() const;
    void Build();
    void AddStateNow(std::size_t index);
    void AddParameterNow(std::size_t index);
    void ResolveTransition(std::size_t index);
    int FindState(int hash) const;
    int FindParameter(int hash, ParameterType type, const char* action, std::string_view name) const;
    void SetValue(int id, std::string_view name, ParameterType type, const char* action, float value);
    float GetValue(int id, std::string_view name, ParameterType type, const char* action) const;
    void Begin(int state, float duration);
    void Advance(Playing& playing, float dt) const;
    float Normalized(const Playing& playing) const;
    void WarnOnce(int hash, const std::string& what) const;
    std::string Where() const;

    // Authored.
    std::vector<State> _states;
    std::vector<Parameter> _parameters;
    std::vector<Transition> _transitions;
    std::string _defaultState;

    // Running.
    bool _built = false;
    std::vector<int> _stateHashes;
    std::vector<int> _speedParameters;  // per state: a parameter index or -1
    std::vector<int> _parameterHashes;
    std::vector<float> _values;  // per parameter; a trigger is 1 while set
    std::vector<Resolved> _resolved;
    Playing _current;
    Playing _next;
    bool _fading = false;
    float _fadeElapsed = 0.0f;
    float _fadeDuration = 0.0f;
    CrossFadeRecord _lastCrossFade;
    mutable std::vector<int> _warned;
    ActiveList* _list = nullptr;  // while active
};

}  // namespace platform
