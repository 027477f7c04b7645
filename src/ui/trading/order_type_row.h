/*
 * Creates the two choice buttons and, in a separate step, dresses them and the rest of the order
 * screen in the theme's colours. create() reports a click as the type's name and keeps no record
 * of the choice; which button is checked is left to the caller. applyColours() reads the theme at
 * the time of the call, so it has to run again after a theme change.
 */
#pragma once
// The "Market" / "Limit" choice at the top of the buy and sell screens: two checkable buttons in a row.
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>

#include <functional>

struct OrderTypeRow
{
    QHBoxLayout *row = nullptr;
    QPushButton *market = nullptr;
    QPushButton *limit = nullptr;

    // onChoose gets "market" or "limit" when the user picks one.
    static OrderTypeRow create(QWidget *parent, std::function<void(const QString &type)> onChoose)
    {
        OrderTypeRow r;
        // The layout has no parent yet, so the caller must put it into another layout or a widget.
        // The buttons belong to parent.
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
        // Each lambda holds its own copy of onChoose, since the parameter is gone once create()
        // returns.
        QObject::connect(r.market, &QPushButton::clicked, parent, [onChoose] { onChoose(QStringLiteral("market")); });
        QObject::connect(r.limit, &QPushButton::clicked, parent, [onChoose] { onChoose(QStringLiteral("limit")); });
        return r;
    }

    // The theme's look of an order screen: its scrolling body, the two choice buttons and the limit
    // price field.
    static void applyColours(QScrollArea *scroll, QPushButton *market, QPushButton *limit, QLineEdit *limitField)
    {
        const ColorNotifier &colors = ColorNotifier::shared();
        const auto hex = [](const QColor &c) { return c.name(QColor::HexArgb); };
        const QString text = hex(colors.textColor());
        // The second selector reaches the content widget, which sits inside the area's viewport.
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                                  .arg(hex(colors.background())));
        // A checked button is inverted: the text colour (%1) becomes its fill and the screen's
        // background (%4) its text.
        const QString buttons = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 12px; }"
                                               "QPushButton:checked { color: %4; background: %1; }")
                                    .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder()), hex(colors.background()));
        market->setStyleSheet(buttons);
        limit->setStyleSheet(buttons);
        limitField->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 8px; }")
                                      .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    }
};
