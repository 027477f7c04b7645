#pragma once
// The "Market" / "Limit" choice at the top of the buy and sell screens: two checkable buttons in a row.
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

struct OrderTypeRow
{
    QHBoxLayout *row = nullptr;
    QPushButton *market = nullptr;
    QPushButton *limit = nullptr;

    static OrderTypeRow create(QWidget *parent)
    {
        OrderTypeRow r;
        r.row = new QHBoxLayout;
        r.market = new QPushButton(QStringLiteral("Market"), parent);
        r.market->setObjectName(QStringLiteral("orderTypeMarket"));
        r.limit = new QPushButton(QStringLiteral("Limit"), parent);
        r.limit->setObjectName(QStringLiteral("orderTypeLimit"));
        for (QPushButton *button : {r.market, r.limit}) {
            button->setCheckable(true);
            button->setMinimumWidth(100);
            r.row->addWidget(button);
        }
        r.row->addStretch(1);
        return r;
    }
};
