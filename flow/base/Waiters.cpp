/*
 * Defines the shared wait objects once, with lengths in seconds.
 */
#include "flow/base/Waiters.h"

const platform::WaitForSeconds Waiters::second{1.0f};
const platform::WaitForSeconds Waiters::halfSecond{0.5f};
const platform::WaitForFixedUpdate Waiters::fixedUpdate{};
