// Memory for the few large arrays of a run (the deck text, the connectivity): see
// platform/large_vector.h.
#pragma once

#include "platform/large_vector.h"

namespace vykainp {

using platform::allocate_large;
using platform::LargeAllocator;
using platform::LargeVector;
using platform::release_large;
using platform::UnsetLargeVector;

}  // namespace vykainp
