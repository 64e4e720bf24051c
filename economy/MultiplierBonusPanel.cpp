/*
 * Sweeps a pointer with a looping tween sequence while a per-frame routine compares its position
 * with the list of ranges. StartMovePointer builds the sweep for the chosen move type and then
 * starts the routine; StopMovePointer ends both and announces the result. The two sides share no
 * progress value: the check reads the pointer's actual transform, so it holds for any easing
 * curve. The layout functions at the end work on the same list, where neighbouring ranges are
 * meant to share an end.
 */
#include "economy/MultiplierBonusPanel.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

CANDY_COMPONENT(MultiplierBonusPanel)
CANDY_ENUM_NAMES(MultiplierBonusPanel::MoveType, {"LocalRotate", MultiplierBonusPanel::MoveType::LocalRotate},
                 {"LocalMove", MultiplierBonusPanel::MoveType::LocalMove})

namespace {
std::out_of_range UnknownMoveType(MultiplierBonusPanel::MoveType type) {
    return std::out_of_range("MultiplierBonusPanel: unknown move type " + std::to_string(static_cast<int>(type)));
}
}  // namespace

void MultiplierBonusPanel::OnStart() {
    try {
        StartMovePointer();
    } catch (const std::out_of_range& e) {
        platform::Log::Errorf("{}: {}", GetObject().Path(), e.what());
    }
}

void MultiplierBonusPanel::StartMovePointer() {
    _moveSequance = platform::Tweens::Sequence();
    switch (moveType) {
        case MoveType::LocalMove:
            StartLocalMove();
            break;
        case MoveType::LocalRotate:
            StartLocalRotate();
            break;
        default:
            // Leaving here skips the loop setting and the range check, so nothing is running
            // afterwards.
            throw UnknownMoveType(moveType);
    }
    // One cycle holds the way out and the way back, so restarting it begins where it ended and the
    // pointer does not jump.
    _moveSequance.SetLoops(-1, platform::LoopType::Restart);
    _checkerChangeMultiply = StartRoutine(CheckerChangeMultiply());
}

void MultiplierBonusPanel::StartLocalRotate() {
    platform::SceneObject* target = pointer.Get();
    if (!target) return;
    float a = moveRangePointer.x;
    float b = moveRangePointer.y;
    // Only the order of the sweep changes; the ranges and the check still use the unswapped
    // travel.
    if (isInverseMove) std::swap(a, b);
    platform::Transform& t = target->GetTransform();
    t.SetLocalRotation(platform::Transform::EulerToQuat({0.0f, 0.0f, a}));
    // The angle itself is tweened, not the orientation: the shortest way between the two ends is
    // not along the scale once the travel is half a turn or more.
    auto turnTo = [&t, target, this](float from, float to) {
        // For a travel of -100 to 100, the shortest turn would be the 160 degrees through 180, not
        // the 200 through 0 where the scale lies.
        auto setAngle = [&t](float z) { t.SetLocalRotation(platform::Transform::EulerToQuat({0.0f, 0.0f, z})); };
        return platform::DoFloat(from, to, moveDuration, setAngle).SetTarget(*target).SetEase(moveCurve);
    };
    _moveSequance.Append(turnTo(a, b)).Append(turnTo(b, a));
}

void MultiplierBonusPanel::StartLocalMove() {
    platform::SceneObject* target = pointer.Get();
    if (!target) return;
    const float a = moveRangePointer.x;
    const float b = moveRangePointer.y;
    platform::Transform& t = target->GetTransform();
    const glm::vec3 p = t.LocalPosition();
    // Only x is driven; y and z keep the values the marker had when the sweep was built.
    t.SetLocalPosition({a, p.y, p.z});
    _moveSequance.Append(platform::DoLocalMove(t, {b, p.y, p.z}, moveDuration).SetEase(moveCurve))
        .Append(platform::DoLocalMove(t, {a, p.y, p.z}, moveDuration).SetEase(moveCurve));
}

// Never finishes by itself; StopMovePointer ends it through the stored handle.
platform::Routine MultiplierBonusPanel::CheckerChangeMultiply() {
    for (;;) {
        CheckCurrentMultiply();
        co_await platform::NextFrame{};
    }
}

void MultiplierBonusPanel::CheckCurrentMultiply() {
    platform::SceneObject* target = pointer.Get();
    float position = 0.0f;
    // The pointer is tested inside the cases, so an unknown move type throws even when no pointer
    // is set.
    switch (moveType) {
        case MoveType::LocalMove:
            if (!target) return;
            position = target->GetTransform().LocalPosition().x;
            break;
        case MoveType::LocalRotate:
            if (!target) return;
            position = target->GetTransform().LocalEulerAngles().z;  // in [0, 360)
            // Brings the angle into the signed form the travel uses: a needle at -30 reads as 330
            // and becomes -30 again.
            if (position > 180.0f) position -= 360.0f;
            break;
        default:
            throw UnknownMoveType(moveType);
    }
    for (std::size_t i = 0; i < _multiplierBonusDatas.size(); ++i) {
        const MultipierBonusData& data = _multiplierBonusDatas[i];
        const glm::vec2 range = data.MinMaxOffset();
        // Skipping the current range keeps a pointer moving within it from raising the event every
        // frame. A position in no range leaves the last range and its multiplier in place.
        if (position < range.x || position > range.y || _currentMultipierBonusData == static_cast<int>(i)) continue;
        _currentMultipierBonusData = static_cast<int>(i);
        _currentMultiplyValue = data.MultiplyScoreValue();
        OnChangeMultiplyValue.Raise(_currentMultiplyValue);
    }
}

void MultiplierBonusPanel::StopMovePointer() {
    // Has to be read before StopRoutine, after which the handle no longer tells whether a check
    // was running.
    const bool checking = _checkerChangeMultiply.IsRunning();
    StopRoutine(_checkerChangeMultiply);
    _moveSequance.Kill(false);
    // The check runs before the tweens of its frame, so it has not seen the pointer's last move.
    if (checking) CheckCurrentMultiply();
    // Raised even if nothing was running, with the multiplier last stored.
    OnGetFinalMultiplyValue.Raise(_currentMultiplyValue);
}

void MultiplierBonusPanel::OnValidate() {
    if (!_multiplierBonusDatas.empty()) return;
    _multiplierBonusDatas.emplace_back();
    _multiplierBonusDatas.back().Init(*this);
}

void MultiplierBonusPanel::InitRanges() {
    if (_multiplierBonusDatas.empty()) _multiplierBonusDatas.emplace_back();
    _multiplierBonusDatas.back().Init(*this);
    AverageValues();
}

void MultiplierBonusPanel::AverageValues() {
    const std::size_t n = _multiplierBonusDatas.size();
    if (n == 0) return;
    const float min = moveRangePointer.x;
    const float max = moveRangePointer.y;
    // For a travel of -90 to 90 and three ranges the step is 60, giving -90 to -30, -30 to 30 and
    // 30 to 90.
    const float step = (std::abs(max) + std::abs(min)) / static_cast<float>(n);
    // Not std::clamp, which is undefined for a travel given with min above max.
    auto clampIn = [min, max](float v) { return v < min ? min : v > max ? max : v; };
    for (std::size_t i = 0; i < n; ++i) {
        MultipierBonusData& data = _multiplierBonusDatas[i];
        data.Init(*this);
        data.ChangeMinOffsetValue(clampIn(min + step * static_cast<float>(i)));
        // The same expression yields the next range's min, so neighbours meet at exactly the same
        // float, with no gap from rounding.
        data.ChangeMaxOffsetValue(clampIn(min + step * static_cast<float>(i + 1)));
    }
}

void MultiplierBonusPanel::RecalculateAllRanges() {
    // This replaces every range's ends with the equal cut, so ends set by hand do not survive the
    // call.
    InitRanges();
    // By index: RecalculateRanges looks each range up by its place in the list.
    for (std::size_t i = 0; i < _multiplierBonusDatas.size(); ++i) {
        _multiplierBonusDatas[i].Init(*this);
        RecalculateRanges(_multiplierBonusDatas[i]);
    }
}

void MultiplierBonusPanel::RecalculateRanges(const MultipierBonusData& multipierBonusData) {
    // Matched by address, not by content: the argument must be an element of this list, and a copy
    // with equal values is ignored.
    const auto it = std::find_if(_multiplierBonusDatas.begin(), _multiplierBonusDatas.end(),
                                 [&](const MultipierBonusData& d) { return &d == &multipierBonusData; });
    if (it == _multiplierBonusDatas.end()) return;
    const std::size_t i = static_cast<std::size_t>(it - _multiplierBonusDatas.begin());
    MultipierBonusData& data = *it;

    if (i == 0) {
        data.ChangeMinOffsetValue(moveRangePointer.x);
    } else {
        MultipierBonusData& prev = _multiplierBonusDatas[i - 1];
        if (data.MinMaxOffset().x < prev.MinMaxOffset().x) {
            data.ChangeMinOffsetValue(prev.MinMaxOffset().x);
            return;
        }
        // The neighbour gives way to the edited end. With 0 to 30, 30 to 60 and 60 to 90, editing
        // the middle range to 20 to 70 makes the first 0 to 20 and, further down, the last 70 to
        // 90.
        prev.ChangeMaxOffsetValue(data.MinMaxOffset().x);
    }

    if (i + 1 == _multiplierBonusDatas.size()) {
        data.ChangeMaxOffsetValue(moveRangePointer.y);
    } else {
        MultipierBonusData& next = _multiplierBonusDatas[i + 1];
        // A max beyond the next range's own max would turn that range inside out, so it falls back
        // to the next range's min: 95 against 60 to 90 becomes 60.
        if (data.MinMaxOffset().y > next.MinMaxOffset().y)
            data.ChangeMaxOffsetValue(next.MinMaxOffset().x);
        else
            next.ChangeMinOffsetValue(data.MinMaxOffset().y);
    }
}
