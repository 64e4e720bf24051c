#pragma once
// A request that finishes on a later frame (scene loads and unloads).

#include "platform/core/Event.h"

#include <string>
#include <utility>

namespace platform {

class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    /// 0 when requested, 1 once done.
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    /// Done and did what was asked. A failed operation has logged why.
    bool Succeeded() const { return _done && _error.empty(); }
    /// Why it failed; empty otherwise.
    const std::string& Error() const { return _error; }

    /// Raised once when done, always on a frame after the request was made, never within it.
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    void Finish(std::string error) {
        _error = std::move(error);
        _progress = 1.0f;
        _done = true;
        Completed.Raise(*this);
    }

    float _progress = 0.0f;
    bool _done = false;
    std::string _error;
};

}  // namespace platform
