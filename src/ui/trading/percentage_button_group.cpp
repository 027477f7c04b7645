/*
 * Shows four percentage buttons, at most one of them highlighted, and passes a click on to the
 * owner's callback. A click sets selected_, and update() with a different counter clears it. The
 * look is derived from selected_ in applyColours(), which therefore runs after every change of it
 * and after a theme change.
 */
#include "ui/trading/percentage_button_group.h"

#include "core/integration_key.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QPushButton>

PercentageButtonGroup::PercentageButtonGroup(std::function<void(double)> onPercentage, int editCounter,
                                             QWidget *parent)
    : QWidget(parent), onPercentage_(std::move(onPercentage)), editCounter_(editCounter)
{
    // Same order as kPercentages: one index picks the key, the percentage and the button.
    static const IntegrationKey keys[4] = {IntegrationKey::buttonAnzahl25Percent, IntegrationKey::buttonAnzahl50Percent,
                                           IntegrationKey::buttonAnzahl75Percent, IntegrationKey::buttonAnzahl100Percent};
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(QString::number(static_cast<int>(kPercentages[i])) + QLatin1Char('%'), this);
        buttons_[i]->setObjectName(IntegrationKeys::getKey(keys[i]));
        buttons_[i]->setCursor(Qt::PointingHandCursor);
        buttons_[i]->setMinimumHeight(32);
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { choose(i); });
        row->addWidget(buttons_[i]);
    }
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PercentageButtonGroup::applyColours);
    applyColours();
}

void PercentageButtonGroup::update(int editCounter)
{
    // An unchanged counter keeps the highlight, so the owner may call this on every rebuild.
    if (editCounter == editCounter_)
        return;
    editCounter_ = editCounter;
    selected_ = -1;
    applyColours();
}

void PercentageButtonGroup::choose(int index)
{
    // Marked before the callback runs: if the owner answers with update() and a new counter, that
    // clearing comes last and stands.
    selected_ = index;
    applyColours();
    if (onPercentage_)
        onPercentage_(kPercentages[index]);
}

void PercentageButtonGroup::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    for (int i = 0; i < 4; ++i) {
        const bool on = i == selected_;
        const QColor fill = on ? colors.primaryColor() : colors.assetCardColor();
        const QColor text = on ? QColor(Qt::white) : colors.textColorGrey();
        buttons_[i]->setProperty("selected", on);
        buttons_[i]->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px;"
                                                  " font-weight: 600; padding: 4px 10px; }")
                                       .arg(fill.name(), text.name()));
    }
}
