#pragma once
// The coloured foot of a position or closed-trade card: the date, the money result and the
// percentage in three equal, centred cells divided by thin light lines. The card colours the band and
// fills the labels; the object names let its style sheet and tests find them.
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

struct PnlBand
{
    QWidget *band = nullptr;
    QLabel *date = nullptr;
    QLabel *pnlEuro = nullptr;
    QLabel *pnl = nullptr;

    // Builds the band under parent and appends it to column.
    static PnlBand create(QWidget *parent, QVBoxLayout *column, const QString &bandName, const QString &pnlEuroName,
                          const QString &pnlName);
};
