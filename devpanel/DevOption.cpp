/*
 * OnStart runs Init before UpdateFields, so overrides can fill controls from what Init found.
 */
#include "devpanel/DevOption.h"

CANDY_COMPONENT(DevOption)

void DevOption::OnStart() {
    Init();
    UpdateFields();
}

void DevOption::Init() {}

void DevOption::UpdateFields() {}

void DevOption::ChangeProperty() { OnPropertyChanged.Raise(this); }
