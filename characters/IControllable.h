#pragma once
// Whatever the joystick steers: TouchInput hands it the two axes every frame.

class IControllable {
public:
    virtual ~IControllable() = default;
    /// `hor` drives world x, `vert` world z; each meant to lie in [-1, 1], 0 at rest.
    virtual void SetMoveAxis(float hor, float vert) = 0;
};
