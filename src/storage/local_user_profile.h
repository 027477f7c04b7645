#pragma once
// A local profile: one set of account credentials and key pairs on this device. The default profile
// has no name and always exists.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class LocalUserProfile
{
public:
    LocalUserProfile() = default;
    explicit LocalUserProfile(std::optional<QString> name) : profileName(std::move(name)) {}

    std::optional<QString> profileName;

    bool isDefault() const { return !profileName.has_value(); }

    // {"profileName": name or null}
    Json toJson() const;
    // Each element must be an object whose "profileName" is a text, null or missing; any other shape
    // throws FormatException.
    static QList<LocalUserProfile> fromJsonList(const Json &array);
    static Json toJsonList(const QList<LocalUserProfile> &profiles);

    QString toString() const;
    // "[LocalUserProfile{...}, ...]", the form the profile log lines show.
    static QString listToString(const QList<LocalUserProfile> &profiles);

    bool operator==(const LocalUserProfile &) const = default;
};

QDebug operator<<(QDebug dbg, const LocalUserProfile &profile);
