#pragma once

// The wake-ups of one thread of another process, read from Linux's /proc:
// under Wine each Windows thread is a Linux thread, and the name a program
// gives its thread (SetThreadDescription) is the Linux thread's name, cut to
// 15 characters.
#include <QByteArray>
#include <optional>

namespace thread_wake_ups {

// The thread of process `pid` whose name starts with `name`.
std::optional<int> threadNamed(int pid, const QByteArray& name);

// How often the thread has gone to sleep and been woken since it started:
// its voluntary context switches. Under Wine a request to the wineserver
// that waits for its answer counts as one too. Nothing once it has ended.
std::optional<long> of(int pid, int tid);

} // namespace thread_wake_ups
