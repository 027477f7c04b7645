/*
 * Stacks a label over a combo box and passes the user's choice on as an index. Owners fill it with
 * setEntries(), which leaves nothing selected, and may then set a row with setSelected(). Those
 * calls do not emit chosen, so an owner can update the field from its own state without triggering
 * a new choice.
 */
#include "ui/funds/funds_picker.h"

#include "ui/theme/color_notifier.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

FundsPicker::FundsPicker(const QString &label, const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label_ = new QLabel(label, this);
    combo_ = new QComboBox(this);
    combo_->setObjectName(objectName + QStringLiteral("Combo"));
    combo_->setMinimumHeight(40);
    combo_->setPlaceholderText(label);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column->addWidget(label_);
    column->addWidget(combo_);
    // activated fires only on user interaction, unlike currentIndexChanged, which setEntries() and
    // setSelected() would also trigger.
    connect(combo_, &QComboBox::activated, this, &FundsPicker::chosen);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &FundsPicker::applyColours);
}

void FundsPicker::setEntries(const QStringList &texts, const QStringList &keys)
{
    combo_->clear();
    // value() yields an empty key where keys is shorter than texts; at() would be out of range.
    for (qsizetype i = 0; i < texts.size(); ++i)
        combo_->addItem(texts.at(i), keys.value(i));
    // Adding the first item to an empty combo box makes it current, so the selection has to be
    // cleared after filling; the placeholder then shows.
    combo_->setCurrentIndex(-1);
}

void FundsPicker::setSelected(int index)
{
    combo_->setCurrentIndex(index);
}

int FundsPicker::selected() const
{
    return combo_->currentIndex();
}

void FundsPicker::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString text = colors.textColor().name(QColor::HexArgb);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.textColorGrey().name(QColor::HexArgb)));
    combo_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 10px; }"
                                         "QComboBox::drop-down { border: none; width: 24px; }"
                                         "QComboBox QAbstractItemView { color: %1; background: %2; selection-background-color: %3; }")
                              .arg(text, colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb)));
}
