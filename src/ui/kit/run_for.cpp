/*
 * Writes a caught exception's text, read as UTF-8, to the debug log.
 */
#include "ui/kit/run_for.h"

#include "core/debug_log.h"

namespace detail {

void LogError::operator()(const std::exception &e) const
{
    debugLog(QStringLiteral("Unhandled error of a background task: ") + QString::fromUtf8(e.what()));
}

} // namespace detail
