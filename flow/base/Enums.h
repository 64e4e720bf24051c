#pragma once
// The game's shared enumerations.

class Enums {
public:
    Enums() = delete;

    /// Kinds of carried goods; Money is what a build site is paid with.
    enum class ResourceType { Money = 0, Sugar, Strawberry, Honey, Caramel, FruitCaramel, SoftCaramel };

    /// Kinds of field raw goods grow in; descriptive only.
    enum class ResourceFieldType { Sugarcane = 0, StrawberryBush, Apiary };

    /// Outcomes an ad-network adapter reports.
    /// A buyer's phase: collecting (at a stocked tray, or waiting at an empty one), paying, leaving.
    enum class AIState { GetResource = 0, Waiting, Payment, Exit };

    enum class AdsResult { None = 0, Success, NotAvailable, Start, Fail, Watched, Canceled, Clicked };

    enum class Axis { X = 0, Y, Z };
};
