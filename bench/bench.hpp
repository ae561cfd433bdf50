#pragma once

#include <functional>
#include <string>

namespace sandikar_bench {

// A benchmark registers itself from its own file; main runs them all in name order.
struct Registration {
  Registration(std::string name, std::function<void()> run);
};

// Median wall time of `repeats` runs of `work`, in milliseconds.
double median_ms(int repeats, const std::function<void()>& work);

// Peak resident memory of this process so far, in MiB.
double peak_memory_mib();

// One result line: "<what>: <value> <unit>".
void report(const std::string& what, double value, const std::string& unit);

// One result line for a reader or writer: its time and, beside it, the
// megabytes (10^6 bytes) of file it reads or writes per second.
void report_rate(const std::string& what, double ms, double bytes);

}  // namespace sandikar_bench
