#pragma once
// An analytics event as the partner's service takes it: a name and its properties.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Quillmoor::Scripts::Publishers {

/// One property value; ints stay ints.
using PropValue = std::variant<int, std::string, bool, float>;
/// Properties in insertion order.
using Props = std::vector<std::pair<std::string, PropValue>>;

class SevrelEvent {
public:
    SevrelEvent(std::string eventName, Publishers::Props eventProps)
        : Name(std::move(eventName)), Props(std::move(eventProps)) {}

    std::string Name;
    Publishers::Props Props;
};

}  // namespace Quillmoor::Scripts::Publishers
