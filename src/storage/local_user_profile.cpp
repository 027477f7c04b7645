/*
 * Turns local profiles into JSON and back, and into text for the log. Reading is strict: the first
 * element of a wrong shape throws, so a caller gets the whole list or none of it. Writing a list
 * goes through toJson for each profile, and the debug operator goes through toString, so each
 * format is defined in one place.
 */
#include "storage/local_user_profile.h"

#include "core/exceptions.h"

#include <QStringList>

Json LocalUserProfile::toJson() const
{
    Json j = Json::object();
    j["profileName"] = profileName ? Json(profileName->toStdString()) : Json(nullptr);
    return j;
}

QList<LocalUserProfile> LocalUserProfile::fromJsonList(const Json &array)
{
    if (!array.is_array())
        throw FormatException(QStringLiteral("Profiles: expected a JSON array"));
    QList<LocalUserProfile> out;
    for (const Json &element : array) {
        if (!element.is_object())
            throw FormatException(QStringLiteral("Profiles: every element must be a JSON object"));
        const auto it = element.find("profileName");
        // The end test has to come first, because the iterator must not be dereferenced when the
        // field is missing. Both cases give the default profile, so [{}] and [{"profileName":
        // null}] read the same.
        if (it == element.end() || it->is_null()) {
            out.append(LocalUserProfile());
        } else if (it->is_string()) {
            out.append(LocalUserProfile(QString::fromStdString(it->get<std::string>())));
        } else {
            throw FormatException(QStringLiteral("Profiles: \"profileName\" must be a text or null"));
        }
    }
    return out;
}

Json LocalUserProfile::toJsonList(const QList<LocalUserProfile> &profiles)
{
    Json array = Json::array();
    for (const auto &p : profiles)
        array.push_back(p.toJson());
    return array;
}

QString LocalUserProfile::toString() const
{
    // An unnamed profile prints as null, the same text that a profile named "null" gives, so this
    // output is for reading only.
    return QStringLiteral("LocalUserProfile{profileName: ") + profileName.value_or(QStringLiteral("null"))
        + QStringLiteral("}");
}

QString LocalUserProfile::listToString(const QList<LocalUserProfile> &profiles)
{
    QStringList parts;
    for (const auto &p : profiles)
        parts.append(p.toString());
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

QDebug operator<<(QDebug dbg, const LocalUserProfile &profile)
{
    // Restores the stream's settings on return, so that noquote() does not leak into what the
    // caller prints next.
    QDebugStateSaver saver(dbg);
    dbg.noquote() << profile.toString();
    return dbg;
}
