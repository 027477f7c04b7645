/*
 * Builds a page pushed onto the navigator: a title bar above empty space, its window background
 * taken from the shared theme colours and set again whenever those change.
 */
#include "ui/profile/connected_clients.h"

#include "l10n/app_localizations.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"

#include <QVBoxLayout>

ConnectedClients::ConnectedClients(Navigator *navigator, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectedClients"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PushedPageBar(navigator, AppLocalizations::current().connectedClients(), true, this));
    column->addStretch(1);
    // Called once by hand for the first background; the connection below covers later theme
    // changes.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ConnectedClients::applyColours);
}

void ConnectedClients::applyColours()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorNotifier::shared().background());
    setPalette(palette);
}
