// Clears the processor's caches before a timed run, so that the run starts as a start of the
// program does: nothing of the previous run's data (the registry, the parsed tree, the
// kernel's entries for the folders walked) is left in them.
#pragma once

namespace brevark::bench {

// Reads through a buffer larger than one core's last-level cache. Call it with the timer
// paused.
void ClearCpuCaches();

}  // namespace brevark::bench
