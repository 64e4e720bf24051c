#pragma once
// Small tools: random picks, the mail composer, escaping for addresses.

#include "platform/core/Random.h"
#include "platform/render/Mesh.h"

#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SceneObject;
struct PointerEventData;
}  // namespace platform

class WowTools {
public:
    WowTools() = delete;

    /// A uniformly random element of a vector, std::array, span or plain array (one draw of
    /// platform::Random); a value-initialised element (0, nullptr, "") when it is empty, with no
    /// draw.
    template <std::ranges::random_access_range R>
    requires std::ranges::sized_range<R>
    static std::ranges::range_value_t<R> GetRandomElement(const R& list) {
        const auto count = static_cast<int>(std::ranges::size(list));
        if (count == 0) return {};
        return std::ranges::begin(list)[platform::Random::Range(0, count)];
    }
    /// The same for a list that may be absent: none for nullptr.
    template <class T>
    static T GetRandomElement(const std::vector<T>* list) {
        return list ? GetRandomElement(*list) : T{};
    }

    /// The world-space box around `g`'s position and the world bounds of every active, enabled
    /// MeshRenderer with a mesh on `g` and below it. An inactive `g` gives the empty box at its
    /// position.
    static platform::Bounds GetMaxBounds(const platform::SceneObject& g);

    /// The finger behind a pointer event: the id of the first current touch (Input::Touches) at
    /// the event's position (squared distance below 1e-10), else the event's own pointer id.
    static int GetTouchID(const platform::PointerEventData& eventData);

    /// Opens the mail composer: "mailto:" + to + "?subject=" + MyEscapeURL(subject) + "&body=" +
    /// MyEscapeURL(body), through the device's address opener.
    static void OpenEmail(std::string_view to, std::string_view subject, std::string_view body);

    /// platform::EscapeURL with every "+" then written as "%20", so spaces read "%20" (a literal
    /// plus sign is already "%2b").
    static std::string MyEscapeURL(std::string_view url);
};
