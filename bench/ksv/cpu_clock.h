// Clocks of the probes. Processor time shows what the code itself costs, apart
// from the time a busy machine keeps a thread waiting for a processor.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace ksvbench {

inline uint64_t cpuNanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

inline uint64_t threadCpuNanoseconds() { return cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID); }
inline uint64_t processCpuNanoseconds() { return cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID); }

// Times `count` runs of `body`: wall nanoseconds returned, the calling thread's
// processor nanoseconds in *cpu.
template <typename Body>
uint64_t timeRuns(long count, uint64_t* cpu, Body body) {
  const uint64_t cpuStart = threadCpuNanoseconds();
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) body();
  const auto wall = std::chrono::steady_clock::now() - start;
  *cpu = threadCpuNanoseconds() - cpuStart;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
}

}  // namespace ksvbench
