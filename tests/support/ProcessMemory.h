#pragma once

// What the kernel says of another process's memory, for tests and benchmarks
// that hold a server to a bound.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tw::test {

// A "VmRSS:" or "VmHWM:" line of /proc/<pid>/status in MB; -1 when the
// process or the line is gone.
inline double processStatusMB(const QString& pid, const QByteArray& field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace tw::test
