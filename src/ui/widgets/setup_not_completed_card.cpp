/*
 * Shows a warning button while this window's session has no exchange, and opens API-key management
 * when it is clicked. Signals for key changes, selection changes and session changes all lead to
 * refresh(), which reads the session afresh and takes nothing from the signal, so their order does
 * not matter. A theme change only rebuilds the style sheet.
 */
#include "ui/widgets/setup_not_completed_card.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/key_state_signal.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SetupNotCompletedCard::SetupNotCompletedCard(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), services_(std::move(services))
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
    // The session belongs to the MainState that mainState_ shares, so it lives at least as long as
    // this card holds it.
    connect(&mainState_->session, &Session::changed, this, &SetupNotCompletedCard::refresh);
    // The signals report later changes only, so the first visibility has to be worked out here.
    refresh();
}

// Hides the inner button and not this widget, so the widget stays shown in the owner's layout,
// just without content.
void SetupNotCompletedCard::refresh()
{
    // The session of this window, not whatever an earlier profile left selected.
    card_->setVisible(!mainState_->session.exchange().has_value());
}

void SetupNotCompletedCard::open()
{
    // The result is dropped on purpose: a newly selected exchange reaches the card through the
    // signals connected in the constructor.
    runFor(this, services_.opens().openApiKeys(services_, mainState_), [](const QVariant &) {});
}

void SetupNotCompletedCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    card_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                        " padding: 12px 16px; text-align: left; }")
                             .arg(colors.isDark() ? QStringLiteral("#FF1E293B") : QStringLiteral("#FFF8F9FD"),
                                  colors.textColor().name(QColor::HexArgb)));
}
