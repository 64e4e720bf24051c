/*
 * Runs a small state machine over animation time: states with a length and speed, parameters that
 * game code sets, and transitions that fade from one state to the next. Build turns the authored
 * lists, which refer to each other by name, into hashes and indices held in arrays parallel to
 * those lists. Active animators sit in a list per world, whose phase hook calls Update on each.
 * Update advances the playing state, or both states of a fade, and outside a fade takes the first
 * transition that is due. Transitions and CrossFade both end in Begin, which sets up the fade.
 */
#include "platform/render/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform {

CANDY_COMPONENT(Animator)
CANDY_ENUM_NAMES(Animator::ParameterType, {"Float", Animator::ParameterType::Float},
                 {"Trigger", Animator::ParameterType::Trigger})

void Animator::State::Describe(TypeBuilder<State>& t) {
    t.Field("name", &State::name)
        .Field("length", &State::length)
        .Field("loop", &State::loop)
        .Field("speed", &State::speed)
        .Field("speedParameter", &State::speedParameter);
}

void Animator::Parameter::Describe(TypeBuilder<Parameter>& t) {
    t.Field("name", &Parameter::name).Field("type", &Parameter::type).Field("defaultValue", &Parameter::defaultValue);
}

void Animator::Transition::Describe(TypeBuilder<Transition>& t) {
    t.Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("trigger", &Transition::trigger)
        .Field("exitTime", &Transition::exitTime)
        .Field("duration", &Transition::duration);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("_states", &Animator::_states)
        .Field("_parameters", &Animator::_parameters)
        .Field("_transitions", &Animator::_transitions)
        .Field("_defaultState", &Animator::_defaultState);
}

// The animators of one world, advanced by that world's animators phase.
struct Animator::ActiveList {
    World& world;
    std::vector<Animator*> animators;
    HookToken hook;

    // The hook captures `this`, so the list must stay at one address and take the hook out before
    // it goes.
    explicit ActiveList(World& w) : world(w), hook(w.AddPhaseHook(Phase::Animators, [this] { Update(); })) {}
    ~ActiveList() { world.RemovePhaseHook(hook); }
    ActiveList(const ActiveList&) = delete;
    ActiveList& operator=(const ActiveList&) = delete;

    void Update() const {
        const float dt = Time::DeltaTime();
        // Update calls no game code, so the list cannot change during the walk.
        for (Animator* a : animators) a->Update(dt);
    }
};

namespace {
// Frame times add up with rounding: a fade of 15 frames of 1/60 s ends on the 15th, and a clip of
// 0.5 s has played once after 30.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Animator::OnCreate() { EnsureBuilt(); }

void Animator::OnActivate() {
    _list = &GetObject().GetWorld().System<ActiveList>();
    _list->animators.push_back(this);
}

// Clearing `_list` makes a second call harmless. Erasing keeps the others in the order they became
// active.
void Animator::OnDeactivate() {
    if (_list) std::erase(_list->animators, this);
    _list = nullptr;
}

// Controller --------------------------------------------------------------------------------------

std::string Animator::Where() const { return fmt::format("Animator on \"{}\"", GetObject().Path()); }

// Keyed by the hash alone, whatever the message: once a missing parameter "Run" has been reported,
// a CrossFade to a missing state "Run" logs nothing.
void Animator::WarnOnce(int hash, const std::string& what) const {
    if (std::find(_warned.begin(), _warned.end(), hash) != _warned.end()) return;
    _warned.push_back(hash);
    Log::Warningf("{}: {}", Where(), what);
}

void Animator::EnsureBuilt() const {
    // Lazily, so an animator can be driven before its own creation step (by a component that is
    // created first).
    if (!_built) const_cast<Animator*>(this)->Build();
}

// The order matters: states look up their speed parameter, and transitions look up both states and
// triggers. The Now methods append, so this must run only once per animator.
void Animator::Build() {
    _built = true;
    for (std::size_t i = 0; i < _parameters.size(); ++i) AddParameterNow(i);
    for (std::size_t i = 0; i < _states.size(); ++i) AddStateNow(i);
    for (std::size_t i = 0; i < _transitions.size(); ++i) ResolveTransition(i);
    // AddStateNow has already made the first state current, so this only replaces it, and a name
    // that isn't found leaves it playing.
    if (!_defaultState.empty()) {
        const int state = FindState(StringToHash(_defaultState));
        if (state >= 0)
            _current = {state, 0.0f};
        else
            Log::Errorf("{}: _defaultState: no state named \"{}\"; starting in the first state", Where(),
                        _defaultState);
    }
}

void Animator::AddParameterNow(std::size_t index) {
    const Parameter& p = _parameters[index];
    const int hash = StringToHash(p.name);
    // A duplicate stays in the list, unreachable, so indices keep matching the authored list.
    if (std::find(_parameterHashes.begin(), _parameterHashes.end(), hash) != _parameterHashes.end())
        Log::Errorf("{}: _parameters[{}]: \"{}\" is already a parameter", Where(), index, p.name);
    _parameterHashes.push_back(hash);
    // A trigger starts at 0 (not set) whatever its authored default.
    _values.push_back(p.type == ParameterType::Float ? p.defaultValue : 0.0f);
}

// Appends exactly one entry to `_stateHashes` and one to `_speedParameters`, even after an error,
// so one index serves both of them and `_states`. The speed parameter is looked up only here: on a
// built animator, add the parameter before the state that names it.
void Animator::AddStateNow(std::size_t index) {
    const State& s = _states[index];
    const int hash = StringToHash(s.name);
    if (std::find(_stateHashes.begin(), _stateHashes.end(), hash) != _stateHashes.end())
        Log::Errorf("{}: _states[{}]: \"{}\" is already a state", Where(), index, s.name);
    _stateHashes.push_back(hash);
    int speed = -1;
    if (!s.speedParameter.empty()) {
        auto it = std::find(_parameterHashes.begin(), _parameterHashes.end(), StringToHash(s.speedParameter));
        if (it != _parameterHashes.end() &&
            _parameters[static_cast<std::size_t>(it - _parameterHashes.begin())].type == ParameterType::Float)
            speed = static_cast<int>(it - _parameterHashes.begin());
        else
            Log::Errorf("{}: _states[{}].speedParameter: no float parameter named \"{}\"", Where(), index,
                        s.speedParameter);
    }
    _speedParameters.push_back(speed);
    // Also starts an animator that was built without states, as soon as it is given one.
    if (_current.state < 0) _current = {static_cast<int>(index), 0.0f};
}

// A transition that fails is not stored, so positions in `_resolved` need not match
// `_transitions`; the authored order is kept, and Update relies on it for priority.
void Animator::ResolveTransition(std::size_t index) {
    const Transition& t = _transitions[index];
    auto fail = [&](const std::string& what) {
        Log::Errorf("{}: _transitions[{}]: {}; ignored", Where(), index, what);
    };
    Resolved r;
    // An empty `from` stands for any state and leaves the index negative, which Update reads as a
    // match for whatever is playing.
    if (!t.from.empty() && (r.from = FindState(StringToHash(t.from))) < 0)
        return fail(fmt::format("no state named \"{}\"", t.from));
    if ((r.to = FindState(StringToHash(t.to))) < 0) return fail(fmt::format("no state named \"{}\"", t.to));
    if (!t.trigger.empty()) {
        auto it = std::find(_parameterHashes.begin(), _parameterHashes.end(), StringToHash(t.trigger));
        r.trigger = it == _parameterHashes.end() ? -1 : static_cast<int>(it - _parameterHashes.begin());
        if (r.trigger < 0 || _parameters[static_cast<std::size_t>(r.trigger)].type != ParameterType::Trigger)
            return fail(fmt::format("no trigger named \"{}\"", t.trigger));
    } else if (r.from < 0) {
        // Without a trigger it would match in its own target state too and restart that state
        // whenever the exit time was reached.
        return fail("a transition from any state needs a trigger");
    }
    r.exitTime = t.exitTime;
    r.duration = t.duration;
    _resolved.push_back(r);
}

// Before the build the state is only stored, for Build to pick up later; afterwards it has to be
// entered at once. The two methods below work the same way.
void Animator::AddState(State state) {
    _states.push_back(std::move(state));
    if (_built) AddStateNow(_states.size() - 1);
}

void Animator::AddParameter(Parameter parameter) {
    _parameters.push_back(std::move(parameter));
    if (_built) AddParameterNow(_parameters.size() - 1);
}

// Once built, the states and trigger it names must already exist, and it ranks behind every
// earlier transition.
void Animator::AddTransition(Transition transition) {
    _transitions.push_back(std::move(transition));
    if (_built) ResolveTransition(_transitions.size() - 1);
}

// Does not build, so callers outside Build call EnsureBuilt first. Of two states with the same
// name it finds the first.
int Animator::FindState(int hash) const {
    auto it = std::find(_stateHashes.begin(), _stateHashes.end(), hash);
    return it == _stateHashes.end() ? -1 : static_cast<int>(it - _stateHashes.begin());
}

// Looks up by hash; `name` only serves the warning and is empty when the caller passed an id. A
// parameter of the wrong type counts as not found, so SetValue ignores the write and GetValue
// returns 0.
int Animator::FindParameter(int hash, ParameterType type, const char* action, std::string_view name) const {
    EnsureBuilt();
    auto it = std::find(_parameterHashes.begin(), _parameterHashes.end(), hash);
    if (it != _parameterHashes.end()) {
        const auto index = static_cast<std::size_t>(it - _parameterHashes.begin());
        if (_parameters[index].type == type) return static_cast<int>(index);
        WarnOnce(hash, fmt::format("{}: \"{}\" is not a {}", action, _parameters[index].name,
                                   type == ParameterType::Float ? "float" : "trigger"));
        return -1;
    }
    WarnOnce(hash, name.empty() ? fmt::format("{}: no parameter with hash {}", action, hash)
                                : fmt::format("{}: no parameter named \"{}\"", action, name));
    return -1;
}

// Parameters --------------------------------------------------------------------------------------

void Animator::SetFloat(int id, float value) { SetValue(id, {}, ParameterType::Float, "SetFloat", value); }
void Animator::SetFloat(std::string_view name, float value) {
    SetValue(StringToHash(name), name, ParameterType::Float, "SetFloat", value);
}

float Animator::GetFloat(int id) const { return GetValue(id, {}, ParameterType::Float, "GetFloat"); }
float Animator::GetFloat(std::string_view name) const {
    return GetValue(StringToHash(name), name, ParameterType::Float, "GetFloat");
}

// A trigger is a value of 1 in the same array as the floats. It stays set until a transition takes
// it or ResetTrigger clears it, and setting it twice before then still gives one transition.
void Animator::SetTrigger(int id) { SetValue(id, {}, ParameterType::Trigger, "SetTrigger", 1.0f); }
void Animator::SetTrigger(std::string_view name) {
    SetValue(StringToHash(name), name, ParameterType::Trigger, "SetTrigger", 1.0f);
}

void Animator::ResetTrigger(int id) { SetValue(id, {}, ParameterType::Trigger, "ResetTrigger", 0.0f); }
void Animator::ResetTrigger(std::string_view name) {
    SetValue(StringToHash(name), name, ParameterType::Trigger, "ResetTrigger", 0.0f);
}

bool Animator::GetTrigger(int id) const { return GetValue(id, {}, ParameterType::Trigger, "GetTrigger") != 0.0f; }

void Animator::SetValue(int id, std::string_view name, ParameterType type, const char* action, float value) {
    if (const int p = FindParameter(id, type, action, name); p >= 0) _values[static_cast<std::size_t>(p)] = value;
}

float Animator::GetValue(int id, std::string_view name, ParameterType type, const char* action) const {
    const int p = FindParameter(id, type, action, name);
    return p >= 0 ? _values[static_cast<std::size_t>(p)] : 0.0f;
}

bool Animator::HasState(int stateHash) const {
    EnsureBuilt();
    return FindState(stateHash) >= 0;
}

bool Animator::HasParameter(int id) const {
    EnsureBuilt();
    return std::find(_parameterHashes.begin(), _parameterHashes.end(), id) != _parameterHashes.end();
}

// States ------------------------------------------------------------------------------------------

void Animator::CrossFade(int stateHash, float duration) {
    EnsureBuilt();
    // Recorded before the lookup, so a request for an unknown state counts too. Transitions taken
    // by Update go straight to Begin and leave this alone.
    _lastCrossFade = {stateHash, duration, Time::FrameCount(), _lastCrossFade.number + 1};
    const int state = FindState(stateHash);
    if (state < 0) {
        WarnOnce(stateHash, fmt::format("CrossFade: no state with hash {}", stateHash));
        return;
    }
    Begin(state, duration);
}

void Animator::CrossFade(std::string_view stateName, float duration) {
    EnsureBuilt();
    const int hash = StringToHash(stateName);
    // Warns here, where the name is known; the overload called next then finds the hash already
    // reported and stays quiet.
    if (FindState(hash) < 0) WarnOnce(hash, fmt::format("CrossFade: no state named \"{}\"", stateName));
    CrossFade(hash, duration);
}

// Starting during a fade drops the state being left: with A fading to B and B at 0.1 s, a fade to
// C makes B current at 0.1 s and C next at 0. A duration of 0 or less switches at once, with no
// fade.
void Animator::Begin(int state, float duration) {
    if (_fading) _current = _next;
    _next = {state, 0.0f};
    _fadeElapsed = 0.0f;
    _fadeDuration = duration;
    _fading = duration > 0.0f;
    if (!_fading) {
        _current = _next;
        _next = {};
    }
}

// During a fade this is still the state being left; the target is in NextStateHash.
int Animator::CurrentStateHash() const {
    EnsureBuilt();
    return _current.state >= 0 ? _stateHashes[static_cast<std::size_t>(_current.state)] : 0;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    EnsureBuilt();
    return _current.state >= 0 ? _states[static_cast<std::size_t>(_current.state)].name : none;
}

float Animator::CurrentStateTime() const { return _current.time; }
float Animator::NormalizedTime() const { return Normalized(_current); }
bool Animator::IsInTransition() const { return _fading; }
int Animator::NextStateHash() const { return _fading ? _stateHashes[static_cast<std::size_t>(_next.state)] : 0; }
// Begin sets `_fading` only for a duration above 0, so the division never meets a zero.
float Animator::TransitionProgress() const { return _fading ? std::min(1.0f, _fadeElapsed / _fadeDuration) : 0.0f; }

// Passes 1 for a looping state, since its time is not wrapped: 1.25 s into a 0.5 s loop gives 2.5.
// A state without length counts as played once, so an exit time of up to 1 is met at once.
float Animator::Normalized(const Playing& playing) const {
    if (playing.state < 0) return 0.0f;
    const float length = _states[static_cast<std::size_t>(playing.state)].length;
    return length > 0.0f ? playing.time / length : 1.0f;
}

// Speed and parameter multiply: speed 2 with a parameter of 0.5 plays at normal rate. A negative
// rate runs backwards and stops at 0; a state that doesn't loop holds at its length.
void Animator::Advance(Playing& playing, float dt) const {
    const auto index = static_cast<std::size_t>(playing.state);
    const State& s = _states[index];
    const int param = _speedParameters[index];
    const float rate = s.speed * (param >= 0 ? _values[static_cast<std::size_t>(param)] : 1.0f);
    playing.time = std::max(0.0f, playing.time + dt * rate);
    if (!s.loop) playing.time = std::min(playing.time, std::max(0.0f, s.length));
}

void Animator::Update(float deltaTime) {
    EnsureBuilt();
    if (_current.state < 0) return;
    if (_fading) {
        Advance(_current, deltaTime);
        Advance(_next, deltaTime);
        _fadeElapsed += deltaTime;
        if (_fadeElapsed >= _fadeDuration - kTimeEpsilon) {
            // The target keeps the time it gained while fading in, so it plays on without a jump.
            _current = _next;
            _next = {};
            _fading = false;
        }
        // Transitions wait while a fade runs, including the update that ends it; a trigger set
        // meanwhile stays set for the next update.
        return;
    }
    Advance(_current, deltaTime);
    // The first match in authored order wins, and an update starts at most one transition.
    for (const Resolved& t : _resolved) {
        if (t.from >= 0 && t.from != _current.state) continue;
        if (t.trigger >= 0) {
            float& value = _values[static_cast<std::size_t>(t.trigger)];
            if (value == 0.0f) continue;
            // Used up only by the transition that takes it. One whose `from` doesn't match was
            // skipped above, so its trigger stays set until that state plays.
            value = 0.0f;
        } else if (Normalized(_current) < t.exitTime - kTimeEpsilon) {
            continue;
        }
        Begin(t.to, t.duration);
        return;
    }
}

}  // namespace platform
