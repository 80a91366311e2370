/*
 * Compares what was heard with what was due. scheduleMismatches pairs each due clip with the
 * nearest unused detection of the same name within tolerance, then reports the due clips left
 * unpaired and the detections left unclaimed. unexplainedSound trims from the start of each
 * audible interval whatever the detected clips, widened by a margin, cover. Both return plain
 * lists for a test's failure message.
 */
#include "tests/e2e/HeardComparison.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace kestrava::e2e {
namespace {

// Formats ("EndMale", 3.5) as "EndMale at +3.500 s". The sign shows whether a clip came before or
// after the origin.
std::string describe(const std::string& name, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, " at %+.3f s", seconds);
    return name + text;
}

} // namespace

std::vector<std::string> scheduleMismatches(const std::vector<Detection>& heard, double origin,
                                            const std::vector<ExpectedClip>& due,
                                            double tolerance) {
    std::vector<std::string> mismatches;
    // Marks detections already paired, so one heard clip never satisfies two due clips of the same
    // name, such as two tones a second apart.
    std::vector<bool> used(heard.size(), false);
    for (const auto& clip : due) {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (used[i] || heard[i].name != clip.name)
                continue;
            // With origin 10.0 and due second 5, a tone heard at 15.03 has an error of 0.03.
            const double error = std::abs(heard[i].startSeconds - origin - clip.second);
            if (error <= tolerance &&
                (!best || error < std::abs(heard[*best].startSeconds - origin - clip.second)))
                best = i;
        }
        // Pairing is greedy in the order of `due`. An earlier due clip takes its nearest match
        // first, and a later one only chooses among the detections that are left.
        if (best)
            used[*best] = true;
        else
            mismatches.push_back("missing " + describe(clip.name, clip.second));
    }
    // Every detection that no due clip claimed is reported, timed from origin.
    for (std::size_t i = 0; i < heard.size(); ++i)
        if (!used[i])
            mismatches.push_back("unexpected " +
                                 describe(heard[i].name, heard[i].startSeconds - origin));
    return mismatches;
}

std::vector<Interval> unexplainedSound(const std::vector<Interval>& audible,
                                       const std::vector<Detection>& heard, double margin) {
    std::vector<Interval> unexplained;
    for (const auto& interval : audible) {
        // Peel off the parts covered by detected clips, left to right.
        double from = interval.start;
        // Passes repeat until none moves `from`, because `heard` is not assumed sorted. A clip
        // that covers the new `from` may come before, in `heard`, the clip that moved it there.
        bool advanced = true;
        while (from < interval.end && advanced) {
            advanced = false;
            for (const auto& clip : heard) {
                const double start = clip.startSeconds - margin;
                const double end = clip.startSeconds + clip.durationSeconds + margin;
                // Only a clip spanning `from` moves it. With margin 0.03, a clip at 0.98 lasting
                // 0.5 s covers 0.95 to 1.51. For an interval from 1.0 to 2.0, `from` becomes 1.51.
                // If nothing covers 1.51, then 1.51 to 2.0 is reported, even if later clips cover
                // parts of it.
                if (start <= from && end > from) {
                    from = end;
                    advanced = true;
                }
            }
        }
        if (from < interval.end)
            unexplained.push_back({from, interval.end});
    }
    return unexplained;
}

} // namespace kestrava::e2e
