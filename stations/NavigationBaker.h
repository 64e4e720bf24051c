#pragma once
// Rebuilds the level's navigation surfaces at run time: once before its first frame, and whenever
// BuildNavMesh() is called (after every object finishes building), so agents route around and
// into what was just built.

#include "flow/base/Singleton.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavMeshSurface.h"

#include <vector>

namespace platform {
template <class T>
class TypeBuilder;
}

class NavigationBaker : public Singleton<NavigationBaker> {
public:
    /// The surfaces to rebuild, in order (level data); empty entries are skipped.
    std::vector<platform::Ref<platform::NavMeshSurface>> _surfaces;

    /// Rebuilds every surface of the registered instance, in array order, before returning.
    /// Does nothing when there is no instance.
    static void BuildNavMesh();

    static void Describe(platform::TypeBuilder<NavigationBaker>& t);

protected:
    void OnStart() override;
};
