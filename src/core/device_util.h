#pragma once
// The device model that the backend client reports. A desktop has none to report.
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class DeviceUtil
{
public:
    // Answers nothing at once on the desktop; the backend client then sends no device model.
    static QCoro::Task<std::optional<QString>> getModel();
};
