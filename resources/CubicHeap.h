#pragma once
// A heap laid out as a grid: a row of _colsCount along local x, _rowsCount rows along local z,
// then the next layer above. Each layer is centred on the heap's origin in x and z; the first sits
// at height 0. Cells are a resource's size plus _padding on each axis; every resource is turned
// to _resourceRotation. Taking out is the base heap's (the kind-based forms shift the resources
// above down by the taken one's height, as in a column).

#include "platform/content/ComponentRegistry.h"
#include "resources/Heap.h"

#include <glm/glm.hpp>

class CubicHeap : public Heap {
public:
    int RowsCount() const { return _rowsCount; }
    int ColsCount() const { return _colsCount; }
    glm::vec3 Padding() const { return _padding; }
    glm::vec3 ResourceRotation() const { return _resourceRotation; }

    static void Describe(platform::TypeBuilder<CubicHeap>& t) {
        t.Inherit<Heap>()
            .Field("_rowsCount", &CubicHeap::_rowsCount, platform::FieldRule::Positive)
            .Field("_colsCount", &CubicHeap::_colsCount, platform::FieldRule::Positive)
            .Field("_padding", &CubicHeap::_padding)
            .Field("_resourceRotation", &CubicHeap::_resourceRotation);
    }

protected:
    glm::vec3 GetNewResourceRotation(Resource& resource) override;
    glm::vec3 GetNewResourcePosition(Resource& resource) override;

private:
    int _rowsCount = 1;
    int _colsCount = 1;
    glm::vec3 _padding{0.0f};
    glm::vec3 _resourceRotation{0.0f};
};
