// The log event both senders of the benchmark send, so that the manager can
// tell them from the library's own records.
#pragma once

namespace ksvbench {

inline constexpr wchar_t kEventPrefix[] = L"$$$/KsvBench/";
inline constexpr wchar_t kEventMessage[] = L"$$$/KsvBench/event=Benchmark event ^0";
inline constexpr wchar_t kEventParam[] = L"a parameter of moderate length";
inline constexpr int kEventLevel = 6;

}  // namespace ksvbench
