/*
 * Gives the enumerators of four of the shared enums their text names for the registry.
 */
#include "flow/base/Enums.h"

#include "platform/content/ComponentRegistry.h"

// The pairs are written by hand, so a new enumerator has no name until it is added here. Each name
// is tied to its enumerator, not to its place in the table, so reordering the entries changes no
// value.
CANDY_ENUM_NAMES(Enums::ResourceType, {"Money", Enums::ResourceType::Money}, {"Sugar", Enums::ResourceType::Sugar},
                 {"Strawberry", Enums::ResourceType::Strawberry}, {"Honey", Enums::ResourceType::Honey},
                 {"Caramel", Enums::ResourceType::Caramel}, {"FruitCaramel", Enums::ResourceType::FruitCaramel},
                 {"SoftCaramel", Enums::ResourceType::SoftCaramel})
CANDY_ENUM_NAMES(Enums::Axis, {"X", Enums::Axis::X}, {"Y", Enums::Axis::Y}, {"Z", Enums::Axis::Z})
CANDY_ENUM_NAMES(Enums::ResourceFieldType, {"Sugarcane", Enums::ResourceFieldType::Sugarcane},
                 {"StrawberryBush", Enums::ResourceFieldType::StrawberryBush},
                 {"Apiary", Enums::ResourceFieldType::Apiary})
CANDY_ENUM_NAMES(Enums::AIState, {"GetResource", Enums::AIState::GetResource}, {"Waiting", Enums::AIState::Waiting},
                 {"Payment", Enums::AIState::Payment}, {"Exit", Enums::AIState::Exit})
