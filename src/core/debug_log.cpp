/*
 * Masks registered values in each line and hands it to the installed sink, or to qDebug when there
 * is none. The values and the sink share one mutex-guarded state, so changes apply to the lines
 * that follow.
 */
#include "core/debug_log.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

namespace DebugLog {
namespace {

struct State
{
    QMutex mutex;
    QSet<QString> secrets;
    Sink sink;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void line(const QString &text)
{
    auto &s = state();
    QString masked = text;
    Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        for (const auto &secret : std::as_const(s.secrets))
            masked.replace(secret, QStringLiteral("***"));
        // Copied so that the call happens after unlocking: the mutex is not recursive, and a sink
        // that logs would deadlock.
        sink = s.sink;
    }
    if (sink)
        sink(masked);
    else
        qDebug().noquote() << masked;
}

void registerSecret(const QString &value)
{
    if (value.size() < 4)
        return;
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.secrets.insert(value);
}

void forgetSecret(const QString &value)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.secrets.remove(value);
}

void setSink(Sink sink)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = std::move(sink);
}

void resetSink() { setSink({}); }

Capture::Capture()
{
    setSink([this](const QString &l) { lines_.append(l); });
}

// Restores the qDebug output, not a sink that was installed before.
Capture::~Capture() { resetSink(); }

bool Capture::contains(const QString &fragment) const
{
    for (const auto &l : lines_)
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace DebugLog
