#pragma once
// Placeholder until the tween scheduler lands.
namespace platform {
class TweenScheduler {
public:
    void Update(float) {}
};
}  // namespace platform
