// Start-up cost of the program against a minimal Qt program: the time from
// process start to the first paint of the main window, the CPU time its
// threads have used up to then (read by the probe at the paint, so that
// neither the program's end nor work it defers until after the paint is
// counted) and the peak resident set size, each the median of fifteen runs. The two programs take turns, so a
// change in the machine's load falls on both alike.
//
//   startup PROBE_LIBRARY PROGRAM BASELINE
//
// Needs a display (bench/startup.sh provides one). The probe library is
// preloaded into each run, timestamps the first paint and ends the run.
#include "bench/BenchRow.h"
#include "bench/Spread.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int runs = 15;

struct Run {
    double firstPaintMs;
    double cpuMs;
    double peakRssMb;
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool runOnce(const std::string& probe, const std::string& program, Run& result) {
    const std::string stamp = "/tmp/kestrava-startup-" + std::to_string(getpid());
    std::remove(stamp.c_str());
    const long long start = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("KESTRAVA_PROBE_OUT", stamp.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return false;
    }
    long long painted = 0;
    long long usedNs = 0;
    std::ifstream(stamp) >> painted >> usedNs;
    std::remove(stamp.c_str());
    if (painted == 0 || usedNs == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    result = {static_cast<double>(painted - start) / 1e6, static_cast<double>(usedNs) / 1e6,
              static_cast<double>(usage.ru_maxrss) / 1024.0};
    return true;
}

struct Series {
    const char* program;
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> sizes;

    bool add(const std::string& probe) {
        Run run{};
        if (!runOnce(probe, program, run)) {
            std::fprintf(stderr, "run %zu of %s failed\n", times.size() + 1, program);
            return false;
        }
        times.push_back(run.firstPaintMs);
        cpu.push_back(run.cpuMs);
        sizes.push_back(run.peakRssMb);
        return true;
    }
    Run medians() const {
        return {bench::spreadOf(times).median, bench::spreadOf(cpu).median,
                bench::spreadOf(sizes).median};
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROBE_LIBRARY PROGRAM BASELINE\n", argv[0]);
        return 2;
    }
    Series programRuns{argv[2], {}, {}, {}};
    Series baselineRuns{argv[3], {}, {}, {}};
    for (int i = 0; i < runs; ++i) {
        if (!programRuns.add(argv[1]) || !baselineRuns.add(argv[1])) {
            return 1;
        }
    }
    const Run program = programRuns.medians();
    const Run baseline = baselineRuns.medians();
    const double ratio = program.firstPaintMs / baseline.firstPaintMs;
    const double extraMb = program.peakRssMb - baseline.peakRssMb;
    std::printf("median of %d runs      first paint    CPU to paint   peak RSS\n", runs);
    std::printf("kestrava              %8.1f ms    %8.1f ms  %7.1f MB\n", program.firstPaintMs,
                program.cpuMs, program.peakRssMb);
    std::printf("minimal Qt program    %8.1f ms    %8.1f ms  %7.1f MB\n", baseline.firstPaintMs,
                baseline.cpuMs, baseline.peakRssMb);
    const double cpuRatio = program.cpuMs / baseline.cpuMs;
    std::printf(
        "kestrava / minimal    %8.2f x     %8.2f x   %+7.1f MB   (target <= 1.10 x, <= +6 MB)\n",
        ratio, cpuRatio, extraMb);
    bench::printRow("start-up to first paint",
                    bench::formatted("%.1f vs %.1f ms = %.2f x (CPU %.2f x)", program.firstPaintMs,
                                     baseline.firstPaintMs, ratio, cpuRatio),
                    "<= 1.10 x, CPU <= 1.10 x", bench::passOrFail(ratio <= 1.10 && cpuRatio <= 1.10));
    bench::printRow("peak RSS at first paint",
                    bench::formatted("%.1f vs %.1f MB = %+.1f MB", program.peakRssMb,
                                     baseline.peakRssMb, extraMb),
                    "<= +6 MB", bench::passOrFail(extraMb <= 6));
    return 0;
}
