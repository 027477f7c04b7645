#pragma once
// Stands in for the desktop's browser launcher: QDesktopServices hands it every address of the
// schemes it is registered for, so tests see what the launcher would have opened.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(QStringList schemes = {QStringLiteral("https"), QStringLiteral("http")})
        : schemes_(std::move(schemes))
    {
        for (const QString &scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString &scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }

private:
    QStringList schemes_;
};
