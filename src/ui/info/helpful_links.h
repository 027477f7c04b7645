#pragma once
// Fifteen outside market-data and analysis sites, one underlined link per line; a tap opens the
// address (a build setting) in the browser.
#include "ui/kit/screen_services.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class MainState;
class QLabel;

class HelpfulLinks : public QWidget
{
    Q_OBJECT
public:
    struct Link
    {
        QString label;
        QUrl address;
    };
    // The links in their order, with the configured addresses.
    static QList<Link> links();
    // A link button's objectName: "helpfulLink_" followed by its position, 1 to 15.
    static QString linkKey(int position) { return QStringLiteral("helpfulLink_") + QString::number(position); }

    HelpfulLinks(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

private:
    void applyColours();

    ScreenServices services_;
    QWidget *body_ = nullptr;
};
