/*
 * Holds the non-template helpers: mail composing, where OpenEmail() relies on MyEscapeURL() for
 * its free text, the bounds of an object tree, and matching a pointer event to a finger.
 */
#include "flow/base/WowTools.h"

#include "platform/canvas/Input.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/render/MeshRenderer.h"

void WowTools::OpenEmail(std::string_view to, std::string_view subject, std::string_view body) {
    std::string url = "mailto:";
    url += to;
    url += "?subject=";
    url += MyEscapeURL(subject);
    url += "&body=";
    url += MyEscapeURL(body);
    platform::Device::Current().OpenURL(url);
}

std::string WowTools::MyEscapeURL(std::string_view url) {
    const std::string escaped = platform::EscapeURL(url);
    std::string out;
    out.reserve(escaped.size());
    for (const char c : escaped) {
        // A '+' here stands for a space, because a real plus was already escaped: "a b" arrives as
        // "a+b" and leaves as "a%20b".
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

platform::Bounds WowTools::GetMaxBounds(const platform::SceneObject& g) {
    const glm::vec3 position = g.GetTransform().Position();
    // The box starts at the object's position, not at zero, which would stretch it to the world
    // origin. With the object at x = 5 and a renderer from 6 to 8, the result spans 5 to 8.
    platform::Bounds box{position, position};
    for (const platform::MeshRenderer* renderer : g.GetComponentsInChildren<platform::MeshRenderer>()) {
        platform::Bounds b;
        // The box b is merged only once WorldBounds() has succeeded in filling it.
        if (renderer->IsActiveAndEnabled() && renderer->WorldBounds(b.min, b.max)) box.Encapsulate(b);
    }
    return box;
}

int WowTools::GetTouchID(const platform::PointerEventData& eventData) {
    for (const platform::Touch& touch : platform::Input::Touches()) {
        const glm::vec2 d = touch.position - eventData.position;
        // Compares squared lengths to avoid a root: 1e-10 means closer than 0.00001, in effect the
        // same point.
        if (glm::dot(d, d) < 1e-10f) return touch.fingerId;
    }
    return eventData.pointerId;
}
