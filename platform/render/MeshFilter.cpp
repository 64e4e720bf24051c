/*
 * Applies CANDY_COMPONENT to MeshFilter, whose methods are inline in the header.
 */
#include "platform/render/MeshFilter.h"

namespace platform {

CANDY_COMPONENT(MeshFilter)

}  // namespace platform
