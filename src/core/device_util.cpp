/*
 * Finishes without waiting for anything, with an empty optional as its result.
 */
#include "core/device_util.h"

QCoro::Task<std::optional<QString>> DeviceUtil::getModel() { co_return std::nullopt; }
