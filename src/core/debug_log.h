#pragma once
// The debug log: one stream of lines without levels and without a log file.
//
// Nothing secret is ever passed in on purpose. As a second line of defence, values registered with
// DebugLog::registerSecret (passwords, API secrets, tokens, private keys) are masked in every line
// before it is written, so a slip in a format string cannot leak them.
#include <QString>
#include <QStringList>

#include <functional>

namespace DebugLog {

// Writes one line.
void line(const QString &text);

// Masks value in every later line ("***"). Values shorter than 4 characters are not registered:
// masking them would garble ordinary text and they are no meaningful secret anyway.
void registerSecret(const QString &value);
void forgetSecret(const QString &value);

// A sink replaces the output (stderr through qDebug) while it is installed; used by tests.
using Sink = std::function<void(const QString &)>;
void setSink(Sink sink);
void resetSink();

// Collects every line written while it exists (tests).
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    const QStringList &lines() const { return lines_; }
    bool contains(const QString &fragment) const;
    void clear() { lines_.clear(); }

private:
    QStringList lines_;
};

} // namespace DebugLog

// Shorthand used across the code base.
inline void debugLog(const QString &text) { DebugLog::line(text); }
