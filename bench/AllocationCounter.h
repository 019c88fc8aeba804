#pragma once
// Counts heap allocations of the binary that links it (the benchmark, the allocation test).

namespace beamlab::bench {

/// Number of operator new calls made by this process so far.
long long allocationCount();

}  // namespace beamlab::bench
