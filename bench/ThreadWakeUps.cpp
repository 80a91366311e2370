/*
 * Reads, from /proc, a thread's name and its count of voluntary context switches for another
 * process.
 */
#include "bench/ThreadWakeUps.h"

#include <QDir>
#include <QFile>

namespace thread_wake_ups {

// Returns the first task, in the directory listing's order, whose comm starts with `name`; when
// two threads share the name, the one listed first wins. A comm that cannot be opened is skipped.
std::optional<int> threadNamed(int pid, const QByteArray& name) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& entry : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + '/' + entry + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(name)) {
            return entry.toInt();
        }
    }
    return std::nullopt;
}

std::optional<long> of(int pid, int tid) {
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Takes the number after the colon on this line; a status without this line gives nothing.
        if (line.startsWith("voluntary_ctxt_switches:")) {
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return std::nullopt;
}

} // namespace thread_wake_ups
