/*
 * Builds the band widget with its three labels and two separators, and hands back plain pointers
 * to them. The Qt parents own every widget, so copying or dropping the returned struct deletes
 * nothing.
 */
#include "ui/widgets/pnl_band.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 120);"));
    return line;
}

} // namespace

PnlBand PnlBand::create(QWidget *parent, QVBoxLayout *column, const QString &bandName, const QString &pnlEuroName,
                        const QString &pnlName)
{
    PnlBand b;
    b.band = new QWidget(parent);
    b.band->setObjectName(bandName);
    // Lets the band paint a background that comes from a style sheet.
    b.band->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(b.band);
    row->setContentsMargins(8, 3, 8, 3);
    b.date = new QLabel(b.band);
    b.pnlEuro = new QLabel(b.band);
    b.pnlEuro->setObjectName(pnlEuroName);
    b.pnl = new QLabel(b.band);
    b.pnl->setObjectName(pnlName);
    for (QLabel *label : {b.date, b.pnlEuro, b.pnl})
        label->setAlignment(Qt::AlignCenter);
    // Equal stretch factors share the width left over by the separators, whose stretch is 0 and
    // width fixed at 1.
    row->addWidget(b.date, 1);
    row->addWidget(separator(b.band));
    row->addWidget(b.pnlEuro, 1);
    row->addWidget(separator(b.band));
    row->addWidget(b.pnl, 1);
    column->addWidget(b.band);
    return b;
}
