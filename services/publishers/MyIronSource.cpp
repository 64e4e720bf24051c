/*
 * Keeps the first created component as _instance; later ones leave a set reference alone.
 */
#include "services/publishers/MyIronSource.h"

namespace Quillmoor::Scripts::Publishers {

void MyIronSource::OnCreate() {
    if (!_instance) _instance = this;
}

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyIronSource)
