#pragma once
// Whether another process is at work: the time its main thread has spent running, as the
// system counts it. A page process that answers late but keeps running is busy with what it was
// asked; one that stands still has stopped answering.
#include <QByteArray>

namespace kavrin {

// Milliseconds of processor time the main thread of process `pid` has used so far, or -1 when
// the process is gone or cannot be looked at.
qint64 mainThreadCpuMs(qint64 pid);

// The part of a stat line (as /proc gives it) after the process name: the name is in brackets
// and may itself hold blanks and brackets. Returns the processor milliseconds of its user and
// system fields, or -1 when the line is not one.
qint64 cpuMsOfStatLine(const QByteArray& line, long ticksPerSecond);

}  // namespace kavrin
