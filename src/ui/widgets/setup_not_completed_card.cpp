#include "ui/widgets/setup_not_completed_card.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/exchange_selection.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/key_state_signal.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
SetupNotCompletedCard::ManageApiKeysOpener &openerSlot()
{
    static SetupNotCompletedCard::ManageApiKeysOpener opener;
    return opener;
}
} // namespace

void SetupNotCompletedCard::setDefaultOpener(ManageApiKeysOpener opener)
{
    openerSlot() = std::move(opener);
}

const SetupNotCompletedCard::ManageApiKeysOpener &SetupNotCompletedCard::defaultOpener()
{
    return openerSlot();
}

SetupNotCompletedCard::SetupNotCompletedCard(std::shared_ptr<MainState> mainState, ManageApiKeysOpener opener,
                                             QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), opener_(std::move(opener))
{
    setObjectName(QStringLiteral("setupNotCompletedCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    card_ = new QPushButton(AppLocalizations::current().apiKeyMustBeSetup(), this);
    card_->setObjectName(QStringLiteral("setupNotCompletedButton"));
    card_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    card_->setCursor(Qt::PointingHandCursor);
    column->addWidget(card_);
    connect(card_, &QPushButton::clicked, this, &SetupNotCompletedCard::open);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SetupNotCompletedCard::applyColours);
    connect(&KeyStateSignal::shared(), &KeyStateSignal::changed, this, &SetupNotCompletedCard::refresh);
    connect(&KeyStateSignal::shared(), &KeyStateSignal::selectionChanged, this, &SetupNotCompletedCard::refresh);
    refresh();
}

void SetupNotCompletedCard::refresh()
{
    card_->setVisible(!ExchangeSelectionState::shared().selectedExchange.has_value());
}

void SetupNotCompletedCard::open()
{
    const ManageApiKeysOpener &opener = opener_ ? opener_ : defaultOpener();
    if (!opener) {
        debugLog(QStringLiteral("API-key management is not available"));
        return;
    }
    opener(this, mainState_);
}

void SetupNotCompletedCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    card_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                        " padding: 12px 16px; text-align: left; }")
                             .arg(colors.isDark() ? QStringLiteral("#FF1E293B") : QStringLiteral("#FFF8F9FD"),
                                  colors.textColor().name(QColor::HexArgb)));
}
