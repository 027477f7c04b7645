/*
 * Paints the shared header background over its full area, beneath the child widgets laid on it.
 */
#include "ui/info/header_band.h"

#include "ui/widgets/shell_icons.h"

#include <QPainter>

HeaderBand::HeaderBand(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headerBand"));
}

void HeaderBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ShellIcons::paintHeaderBackground(p, rect());
}
