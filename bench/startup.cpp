// Start-up cost of the program against a minimal Qt program: the time from
// process start to the first paint of the main window, and the peak resident
// set size, each the median of ten runs.
//
//   startup PROBE_LIBRARY PROGRAM BASELINE
//
// Needs a display (bench/startup.sh provides one). The probe library is
// preloaded into each run, timestamps the first paint and ends the run.
#include <algorithm>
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

constexpr int runs = 10;

struct Run {
    double firstPaintMs;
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
    std::ifstream(stamp) >> painted;
    std::remove(stamp.c_str());
    if (painted == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    result = {(painted - start) / 1e6, usage.ru_maxrss / 1024.0};
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool measure(const std::string& probe, const std::string& program, Run& result) {
    std::vector<double> times;
    std::vector<double> sizes;
    for (int i = 0; i < runs; ++i) {
        Run run{};
        if (!runOnce(probe, program, run)) {
            std::fprintf(stderr, "run %d of %s failed\n", i + 1, program.c_str());
            return false;
        }
        times.push_back(run.firstPaintMs);
        sizes.push_back(run.peakRssMb);
    }
    result = {median(times), median(sizes)};
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROBE_LIBRARY PROGRAM BASELINE\n", argv[0]);
        return 2;
    }
    Run program{};
    Run baseline{};
    if (!measure(argv[1], argv[2], program) || !measure(argv[1], argv[3], baseline)) {
        return 1;
    }
    std::printf("median of %d runs      first paint    peak RSS\n", runs);
    std::printf("kestrava              %8.1f ms  %7.1f MB\n", program.firstPaintMs,
                program.peakRssMb);
    std::printf("minimal Qt program    %8.1f ms  %7.1f MB\n", baseline.firstPaintMs,
                baseline.peakRssMb);
    std::printf("kestrava / minimal    %8.2f x   %+7.1f MB   (target <= 1.15 x, <= +8 MB)\n",
                program.firstPaintMs / baseline.firstPaintMs,
                program.peakRssMb - baseline.peakRssMb);
    return 0;
}
