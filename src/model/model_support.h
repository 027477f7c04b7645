#pragma once
// Readers that the model types share beyond JsonRead and ModelText: nested objects, strict dates and
// lists that fail as a whole.
#include "core/json.h"
#include "model/model_text.h"

#include <QDateTime>
#include <QList>

#include <functional>

namespace ModelRead {

// The member must be a JSON object; returns it.
const Json &object(const Json &obj, const char *key);

// A text holding an ISO 8601 date-time, converted to local time (toLocal); anything else fails. The
// result is always a valid date-time (see ModelText::parseIsoDateTime for local times the clocks skipped).
QDateTime strictDate(const Json &obj, const char *key);

// The one way the models turn a moment into the user's wall-clock time. The system zone is read once
// and kept; it is read again when TZ changes, when the zone file is replaced (looked at no more than
// once a second) or after forgetLocalZone(). The result is in that zone (Qt::TimeZone), so later
// readings of it (date, time, comparisons) need no zone lookup either. Without a usable system zone it
// falls back to Qt's local time. Safe from any thread.
QDateTime toLocal(const QDateTime &moment);
// Drops the kept zone, so the next conversion reads the system zone again.
void forgetLocalZone();
// How often the system zone has been read so far (it shows that conversions reuse it).
quint64 localZoneReads();

// The value must be a JSON array; each element is handed to read in order, and one throw fails the list.
template<typename T>
QList<T> listOf(const Json &array, const std::function<T(const Json &)> &read)
{
    ModelText::requireArray(array, "list");
    QList<T> out;
    out.reserve(qsizetype(array.size()));
    for (const auto &entry : array)
        out.append(read(entry));
    return out;
}

} // namespace ModelRead
