#include "platform/system/processwork.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace kavrin {

qint64 cpuMsOfStatLine(const QByteArray& line, long ticksPerSecond) {
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || ticksPerSecond <= 0) return -1;
    // After the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt, cminflt, majflt,
    // cmajflt, utime, stime.
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 13) return -1;
    bool userOk = false;
    bool systemOk = false;
    const qint64 user = fields[11].toLongLong(&userOk);
    const qint64 system = fields[12].toLongLong(&systemOk);
    if (!userOk || !systemOk) return -1;
    return (user + system) * 1000 / ticksPerSecond;
}

qint64 mainThreadCpuMs(qint64 pid) {
    if (pid <= 0) return -1;
    const QByteArray id = QByteArray::number(pid);
    // A process's first thread has the process's own number; the page's scripts run there.
    QFile stat(QString::fromLatin1("/proc/" + id + "/task/" + id + "/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    return cpuMsOfStatLine(stat.readAll(), ::sysconf(_SC_CLK_TCK));
}

}  // namespace kavrin
