#pragma once
// Counts heap allocations of this benchmark binary, so a benchmark can report them per iteration.

namespace beamlab::bench {

/// Number of operator new calls made by this process so far.
long long allocationCount();

}  // namespace beamlab::bench
