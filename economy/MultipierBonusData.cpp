/*
 * Ties a range to its panel: Init stores the panel and its travel, and Recalculate hands the range
 * to that panel, if there is one.
 */
#include "economy/MultipierBonusData.h"

#include "economy/MultiplierBonusPanel.h"

void MultipierBonusData::Init(MultiplierBonusPanel& panel) {
    multiplierBonusPanel = &panel;
    globalRange = panel.MoveRangePointer();
}

void MultipierBonusData::Recalculate() {
    if (MultiplierBonusPanel* panel = multiplierBonusPanel.Get()) panel->RecalculateRanges(*this);
}
