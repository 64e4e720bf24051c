/*
 * Queues input as it is fed and applies it once per frame in the order it came. The feeding calls
 * only append events; BeginFrame, called from EventSystem's input phase, clears what lasts a
 * single frame, then updates the state and routes pointer events on. Everything but the recorder
 * lives in one State shared by the whole process, which a new EventSystem resets. Queries and
 * feeding calls go through Synced so that this reset happens before they touch the state, not
 * after.
 */
#include "platform/canvas/Input.h"

#include "platform/canvas/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform {
namespace {

constexpr std::array<std::string_view, 12> kNamedKeys = {"up",     "down", "left",      "right", "space", "enter",
                                                         "escape", "tab",  "backspace", "shift", "ctrl",  "alt"};

enum class Fed { Down, Move, Up, Key, Stick };

struct FedEvent {
    Fed kind;
    int pointer = 0;
    // For a Stick event this holds the two axes instead of a screen position.
    glm::vec2 position{0.0f};
    std::string key;
    bool down = false;
};

constexpr int kMouse = -1;
// Differs from the mouse and from every valid finger, so no accepted pointer matches it.
constexpr int kNoFinger = -2;

struct State {
    std::vector<FedEvent> queue;
    std::vector<Touch> touches;
    std::vector<std::string> held, pressed, released;
    glm::vec2 stick{0.0f};
    glm::vec2 mouse{0.0f};
    bool mouseHeld = false;
    // True only for the frame in which the press began, unlike mouseHeld, which lasts until the
    // release.
    bool primaryDown = false;
    int primaryFinger = kNoFinger;
    glm::vec2 primaryPosition{0.0f};
};

State& S() {
    static State state;
    return state;
}

std::function<void(const Input::Event&)>& Recorder() {
    static std::function<void(const Input::Event&)> recorder;
    return recorder;
}

void Record(const FedEvent& e) {
    using Kind = Input::Event::Kind;
    // Indexed by the value of Fed, so the order here must follow that enum.
    static constexpr Kind kKinds[] = {Kind::Down, Kind::Move, Kind::Up, Kind::Key, Kind::Stick};
    Recorder()({kKinds[static_cast<int>(e.kind)], e.pointer, e.position, e.key, e.down});
}

// Input belongs to the running world: make sure that world's EventSystem exists, which resets
// the state when the world is new.
State& Synced() {
    if (World::HasCurrent()) EventSystem::Current();
    return S();
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

Touch* FindTouch(State& s, int finger) {
    // An ended touch stays listed until the next frame but no longer counts as down, which lets
    // the same finger land again within the frame.
    for (auto& t : s.touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

float Axis(const State& s, const char* plusKey, const char* plusArrow, const char* minusKey, const char* minusArrow,
           float stick) {
    // Two keys for the same direction count once and opposite ones cancel out. With "d" held and
    // the stick at 0.5 the sum is 1.5, clamped to 1.
    const float keys = static_cast<float>(Contains(s.held, plusKey) || Contains(s.held, plusArrow)) -
                       static_cast<float>(Contains(s.held, minusKey) || Contains(s.held, minusArrow));
    return std::clamp(keys + stick, -1.0f, 1.0f);
}

void ApplyPointer(State& s, const FedEvent& e, EventSystem& events) {
    // In each case below the state is updated before the EventSystem is called, so handlers that
    // query Input see the event already applied. Events that do not fit the state are dropped
    // before either changes.
    if (e.pointer == kMouse) {
        switch (e.kind) {
            case Fed::Down:
                if (s.mouseHeld) {
                    Log::Warning("Input: the mouse button went down while already down; ignored");
                    return;
                }
                s.mouseHeld = true;
                s.mouse = e.position;
                s.primaryDown = true;
                s.primaryPosition = e.position;
                events.PointerDown(kMouse, e.position);
                return;
            case Fed::Move:
                s.mouse = e.position;
                // Moves without the button leave the primary position where the last press or
                // touch put it.
                if (s.mouseHeld) s.primaryPosition = e.position;
                events.PointerMove(kMouse, e.position);
                return;
            // This is Up: BeginFrame handles Key and Stick itself and does not pass them here.
            default:
                if (!s.mouseHeld) {
                    Log::Warning("Input: the mouse button went up without being down; ignored");
                    return;
                }
                s.mouseHeld = false;
                s.mouse = e.position;
                s.primaryPosition = e.position;
                events.PointerUp(kMouse, e.position);
                return;
        }
    }
    if (e.pointer < 0) {
        Log::Warningf("Input: pointer {} is neither a finger (0 and up) nor the mouse (-1); ignored", e.pointer);
        return;
    }
    Touch* t = FindTouch(s, e.pointer);
    if (e.kind == Fed::Down) {
        if (t) {
            Log::Warningf("Input: finger {} went down while already down; ignored", e.pointer);
            return;
        }
        // A finger lifted earlier this frame makes way for the new touch of the same id.
        std::erase_if(s.touches, [&](const Touch& old) { return old.fingerId == e.pointer; });
        // A finger becomes primary only if no other is down. If 0 and 1 are down and 0 lifts, 1
        // does not take over, and neither does a finger 2 landing while 1 stays down.
        const bool first = std::none_of(s.touches.begin(), s.touches.end(),
                                        [](const Touch& other) { return other.phase != TouchPhase::Ended; });
        s.touches.push_back({e.pointer, e.position, glm::vec2(0.0f), TouchPhase::Began});
        if (first) {
            s.primaryDown = true;
            s.primaryFinger = e.pointer;
            s.primaryPosition = e.position;
        }
        events.PointerDown(e.pointer, e.position);
        return;
    }
    if (!t) {
        Log::Warningf("Input: finger {} {} without being down; ignored", e.pointer,
                      e.kind == Fed::Move ? "moved" : "went up");
        return;
    }
    // Adds up over the frame: moves from 100 to 104 to 110 give 10, since BeginFrame has set it to
    // zero.
    t->deltaPosition += e.position - t->position;
    t->position = e.position;
    if (e.kind == Fed::Move) {
        // A touch that landed this frame stays Began even if it moves, so that its start is not
        // missed. Lifting does override it: a tap within one frame shows only as Ended.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    } else {
        t->phase = TouchPhase::Ended;
    }
    if (e.pointer == s.primaryFinger) {
        s.primaryPosition = e.position;
        if (e.kind == Fed::Up) s.primaryFinger = kNoFinger;
    }
    if (e.kind == Fed::Move)
        events.PointerMove(e.pointer, e.position);
    else
        events.PointerUp(e.pointer, e.position);
}

}  // namespace

const std::vector<Touch>& Input::Touches() { return Synced().touches; }

bool Input::GetKey(std::string_view key) { return Contains(Synced().held, key); }
bool Input::GetKeyDown(std::string_view key) { return Contains(Synced().pressed, key); }
bool Input::GetKeyUp(std::string_view key) { return Contains(Synced().released, key); }

float Input::Horizontal() {
    const State& s = Synced();
    return Axis(s, "d", "right", "a", "left", s.stick.x);
}
float Input::Vertical() {
    const State& s = Synced();
    return Axis(s, "w", "up", "s", "down", s.stick.y);
}
glm::vec2 Input::StickAxes() { return Synced().stick; }

glm::vec2 Input::MousePosition() { return Synced().mouse; }
bool Input::GetMouseButton() { return Synced().mouseHeld; }
bool Input::PrimaryPointerDown() { return Synced().primaryDown; }
glm::vec2 Input::PrimaryPointerPosition() { return Synced().primaryPosition; }

void Input::PointerDown(int pointerId, glm::vec2 screen) {
    Synced().queue.push_back({Fed::Down, pointerId, screen, {}, false});
}
void Input::PointerMove(int pointerId, glm::vec2 screen) {
    Synced().queue.push_back({Fed::Move, pointerId, screen, {}, false});
}
void Input::PointerUp(int pointerId, glm::vec2 screen) {
    Synced().queue.push_back({Fed::Up, pointerId, screen, {}, false});
}

void Input::SetKey(std::string_view key, bool down) {
    if (!IsKeyName(key)) {
        Log::Warningf("Input: \"{}\" is not a key name; ignored", key);
        return;
    }
    Synced().queue.push_back({Fed::Key, 0, {}, std::string(key), down});
}

void Input::SetStickAxes(glm::vec2 axes) {
    // Each axis is clamped by itself, so (2, -0.5) becomes (1, -0.5).
    Synced().queue.push_back({Fed::Stick, 0, glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f)), {}, false});
}

bool Input::IsKeyName(std::string_view key) {
    // Single characters are lower-case letters and digits only; "A" is not a key name.
    if (key.size() == 1) return (key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9');
    return std::find(kNamedKeys.begin(), kNamedKeys.end(), key) != kNamedKeys.end();
}

void Input::BeginFrame(EventSystem& events) {
    State& s = S();
    // Touches that ended in the last frame were kept until now so that queries could see them for
    // a whole frame.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : s.touches) {
        // Holds for the frame unless an event below changes it.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    s.pressed.clear();
    s.released.clear();
    s.primaryDown = false;

    // Handlers may feed more input while this runs; that waits for the next frame.
    std::vector<FedEvent> queue;
    queue.swap(s.queue);
    const bool recording = static_cast<bool>(Recorder());
    for (const FedEvent& e : queue) {
        // Recorded before it is applied, so the recorder also gets events that are then ignored.
        if (recording) Record(e);
        switch (e.kind) {
            case Fed::Key:
                // A repeated down for a held key changes nothing. A key pressed and released
                // within one frame ends up in both pressed and released, but not in held.
                if (e.down && !Contains(s.held, e.key)) {
                    s.held.push_back(e.key);
                    s.pressed.push_back(e.key);
                } else if (!e.down && Contains(s.held, e.key)) {
                    std::erase(s.held, e.key);
                    s.released.push_back(e.key);
                }
                break;
            case Fed::Stick:
                s.stick = e.position;
                break;
            default:
                ApplyPointer(s, e, events);
                break;
        }
    }
    // Keep the queue's storage for the next frame.
    queue.clear();
    // Swapped only when no handler fed anything, because otherwise the waiting events would be
    // lost with the local queue.
    if (s.queue.empty()) s.queue.swap(queue);
}

void Input::SetRecorder(std::function<void(const Event&)> recorder) { Recorder() = std::move(recorder); }

// Held keys and touches vanish without a release being reported, and queued events are dropped.
// The recorder is kept apart from State and stays set.
void Input::Reset() { S() = State{}; }

}  // namespace platform
