#pragma once
// A reward bar with a moving pointer: a needle swinging about its local z axis, or a marker
// sliding along its local x axis, over a scale cut into ranges (MultipierBonusData), each worth a
// multiplier. While it moves the panel reports each range the pointer enters; stopped, it reports
// the multiplier it stopped on. It starts moving before its first frame.
//
// The layout operations keep the ranges contiguous while a panel is set up; they are for
// level-editing tools, and gameplay never calls them.

#include "economy/MultipierBonusData.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <vector>

class MultiplierBonusPanel : public platform::Component {
public:
    enum class MoveType : int {
        LocalRotate = 0,  ///< turns about local z; positions are angles in degrees
        LocalMove = 1,    ///< slides along local x; positions are local x coordinates
    };

    /// Raised when the pointer enters another range, with that range's multiplier.
    platform::Event<float> OnChangeMultiplyValue;
    /// Raised by StopMovePointer with the multiplier of the range the pointer is in.
    platform::Event<float> OnGetFinalMultiplyValue;

    /// Starts the endless sweep (min to max and back, each way over moveDuration, along the scale
    /// whatever the length of the travel) from its start end, and the per-frame range check, which
    /// runs once at once. Throws std::out_of_range for an unknown move type. A caller restarting
    /// the panel stops it first.
    void StartMovePointer();
    /// Stops the range check and the sweep where they are; a running check looks once more, so a
    /// range the pointer entered in its last move is reported. Then raises OnGetFinalMultiplyValue.
    void StopMovePointer();

    /// The pointer's travel (min, max): angles or local x.
    glm::vec2 MoveRangePointer() const { return moveRangePointer; }
    /// Multiplier of the range the pointer is in; 0 before it entered one.
    float CurrentMultiplyValue() const { return _currentMultiplyValue; }
    /// The ranges, in order along the scale.
    const std::vector<MultipierBonusData>& MultiplierBonusDatas() const { return _multiplierBonusDatas; }
    std::vector<MultipierBonusData>& MultiplierBonusDatas() { return _multiplierBonusDatas; }

    /// Reads the pointer's position and makes current, and reports, each range holding it that
    /// is not current yet, in list order (on a shared end both are reported; the later stays).
    /// Throws std::out_of_range for an unknown move type.
    void CheckCurrentMultiply();

    // Layout tools ----------------------------------------------------------------------------
    /// Settings validation: an empty list gets one range, initialised.
    void OnValidate();
    /// Gives an empty list one range, initialises the last range, then AverageValues().
    void InitRanges();
    /// Cuts the travel into equal contiguous ranges, each clamped into the travel.
    void AverageValues();
    /// InitRanges(), then every range in order is initialised and passed to RecalculateRanges.
    void RecalculateAllRanges();
    /// Fits the neighbours of `multipierBonusData` (a range of this panel's list; others are
    /// ignored) to its edited ends; the outer ends of the first and last ranges stay on the travel.
    void RecalculateRanges(const MultipierBonusData& multipierBonusData);

    static void Describe(platform::TypeBuilder<MultiplierBonusPanel>& t) {
        t.Field("moveDuration", &MultiplierBonusPanel::moveDuration)
            .Field("isInverseMove", &MultiplierBonusPanel::isInverseMove)
            .Field("moveCurve", &MultiplierBonusPanel::moveCurve)
            .Field("moveType", &MultiplierBonusPanel::moveType)
            .Field("moveRangePointer", &MultiplierBonusPanel::moveRangePointer)
            .Field("pointer", &MultiplierBonusPanel::pointer)
            .Field("_multiplierBonusDatas", &MultiplierBonusPanel::_multiplierBonusDatas);
    }

    /// Seconds of one sweep from one end to the other.
    float moveDuration = 1.0f;
    /// Needle only: start at the max end and sweep toward the min end first.
    bool isInverseMove = false;
    /// Easing of each sweep.
    platform::AnimationCurve moveCurve = platform::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    MoveType moveType = MoveType::LocalRotate;
    glm::vec2 moveRangePointer{0.0f};
    /// The needle or marker.
    platform::Ref<platform::SceneObject> pointer;

protected:
    /// Starts the sweep; an unknown move type is logged as an error and leaves the panel idle.
    void OnStart() override;

private:
    void StartLocalRotate();
    void StartLocalMove();
    platform::Routine CheckerChangeMultiply();

    std::vector<MultipierBonusData> _multiplierBonusDatas;
    float _currentMultiplyValue = 0.0f;
    platform::Sequence _moveSequance;
    /// Index into _multiplierBonusDatas of the range the pointer is in; -1 for none.
    int _currentMultipierBonusData = -1;
    platform::RoutineHandle _checkerChangeMultiply;
};
