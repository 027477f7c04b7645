#pragma once
// What a share does, free of any button: the captured picture goes into a fresh file in the
// application's own temporary folder (never over a file of the user's) and is offered through the
// share sheet. Nothing captured: nothing shared.
#include "ui/widgets/share_sheet.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ShareFlow {

inline const QString kSubject = QStringLiteral("Share Position");

// "<system temp>/<application name>-share": the folder share files are written to.
QString defaultFolder();

// Writes png into a new file "share-XXXXXX.png" under folder (created when missing) and answers its
// path; throws when the folder or the file cannot be written.
QString writePicture(const QByteArray &png, const QString &folder);

// Answers the shared file's path, or nothing when there was no picture. Throws when writing or
// sharing failed.
QCoro::Task<std::optional<QString>> share(std::optional<QByteArray> png, QString folder,
                                          std::shared_ptr<ShareSheet> sheet);

} // namespace ShareFlow
