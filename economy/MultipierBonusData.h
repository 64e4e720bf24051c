#pragma once
// One range of a multiplier bonus panel: the pointer positions from min to max are worth
// multiplyScoreValue. The panel keeps its ranges in order along its scale.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

class MultiplierBonusPanel;

class MultipierBonusData {
public:
    /// The range's ends in pointer positions (degrees or local x): (min, max).
    glm::vec2 MinMaxOffset() const { return minMaxOffset; }
    float MultiplyScoreValue() const { return multiplyScoreValue; }
    /// The panel's travel as of the last Init.
    glm::vec2 GlobalRange() const { return globalRange; }
    /// The owning panel, set by Init.
    MultiplierBonusPanel* Panel() const { return multiplierBonusPanel.Get(); }

    /// Keeps `panel` as the owner and copies its travel (MoveRangePointer).
    void Init(MultiplierBonusPanel& panel);
    void ChangeOffset(glm::vec2 newOffset) { minMaxOffset = newOffset; }
    void ChangeMinOffsetValue(float value) { minMaxOffset.x = value; }
    void ChangeMaxOffsetValue(float value) { minMaxOffset.y = value; }

    static void Describe(platform::TypeBuilder<MultipierBonusData>& t) {
        t.Field("multiplyScoreValue", &MultipierBonusData::multiplyScoreValue)
            .Field("minMaxOffset", &MultipierBonusData::minMaxOffset);
    }

private:
    /// Lets the owning panel fit its neighbours to this range.
    void Recalculate();

    float multiplyScoreValue = 0.0f;
    glm::vec2 minMaxOffset{0.0f};
    glm::vec2 globalRange{0.0f};
    platform::Ref<MultiplierBonusPanel> multiplierBonusPanel;
};
