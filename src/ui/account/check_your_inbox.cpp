/*
 * Shows the request to verify the e-mail address and lets the user ask for the result with a
 * button. A press goes through check() to the flow, and the outcome decides between opening the
 * main window, showing a hint and staying silent. Colours are applied once at the end of
 * construction and again whenever the theme reports a change.
 */
#include "ui/account/check_your_inbox.h"

#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/account/account_form.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The picture over the texts: an envelope drawn on the panel colour.
class InboxPicture : public QWidget
{
public:
    explicit InboxPicture(QWidget *parent) : QWidget(parent)
    {
        setMinimumHeight(160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorNotifier &colors = ColorNotifier::shared();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), colors.onboardBackgroundColor());
        // The envelope is limited by whichever side is tighter, and its height is 0.62 of its
        // width. In a picture of 400 by 200, w is the smaller of 200 and 180, so the envelope is
        // 180 by 111.6 and the pen 4.5 wide.
        const qreal w = qMin(width() * 0.5, height() * 0.9);
        const QRectF envelope((width() - w) / 2, (height() - w * 0.62) / 2, w, w * 0.62);
        QPen pen(colors.primaryColor(), qMax(2.0, w / 40));
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(colors.background());
        p.drawRoundedRect(envelope, w / 30, w / 30);
        QPolygonF flap;
        // The flap's tip lies at 55 percent of the envelope's height. The line stays open, since
        // the envelope's outline already draws the top edge.
        flap << envelope.topLeft() << QPointF(envelope.center().x(), envelope.top() + envelope.height() * 0.55)
             << envelope.topRight();
        p.drawPolyline(flap);
    }
};

} // namespace

CheckYourInbox::CheckYourInbox(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), flow_(InboxCheckFlow::create(std::move(state)))
{
    setObjectName(QStringLiteral("checkYourInbox"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(12);

    // The app bar: back, when there is a screen to go back to.
    back_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), this);
    back_->setObjectName(kBackButton);
    back_->setFlat(true);
    back_->setFixedSize(40, 40);
    // Decided once, while the page is being built and so before it can be pushed itself. Later
    // changes in the navigator's depth do not show or hide the button.
    back_->setVisible(services_.navigator && services_.navigator->depth() >= 1);
    column->addWidget(back_, 0, Qt::AlignLeft);

    picture_ = new InboxPicture(this);
    // Shares the spare height with the stretch at the end of the column, three parts to one.
    column->addWidget(picture_, 3);

    auto *texts_ = new QWidget(this);
    auto *textColumn = new QVBoxLayout(texts_);
    textColumn->setContentsMargins(24, 0, 24, 0);
    QLabel *verify = AccountForm::title(texts.pleaseVerifyEmail(), texts_);
    verify->setAlignment(Qt::AlignCenter);
    textColumn->addWidget(verify);
    QLabel *inbox = AccountForm::plain(texts.pleaseCheckYourInbox(), texts_);
    inbox->setObjectName(QStringLiteral("checkYourInboxHint"));
    inbox->setAlignment(Qt::AlignCenter);
    textColumn->addWidget(inbox);
    check_ = new QPushButton(texts.check(), texts_);
    check_->setObjectName(kCheckButton);
    check_->setFixedHeight(48);
    check_->setMaximumWidth(AccountForm::kFormWidth);
    check_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    check_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 16));
    check_->setCursor(Qt::PointingHandCursor);
    textColumn->addWidget(check_, 0, Qt::AlignHCenter);
    column->addWidget(texts_, 0);
    column->addStretch(1);

    connect(check_, &QPushButton::clicked, this, &CheckYourInbox::check);
    connect(back_, &QPushButton::clicked, this, [this] {
        if (services_.navigator)
            services_.navigator->close(this);
    });
    // Has to run after all the widgets exist, because applyColours uses the button, the picture
    // and the hint label directly.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &CheckYourInbox::applyColours);
}

void CheckYourInbox::check()
{
    // One request at a time: a press while the flow is still busy is dropped, not queued.
    if (flow_->busy())
        return;
    runFor(this, flow_->check(), [this](const InboxCheckOutcome &outcome) {
        const AppLocalizations &texts = AppLocalizations::current();
        switch (outcome.result) {
        case InboxCheckOutcome::Result::verified: {
            // Shown before the navigator is reset, while this page is still in place. Without a
            // navigator this message is all that happens.
            showTopSnackbarMessage(texts.emailVerified(), SnackBarType::success, this);
            if (services_.navigator) {
                QWidget *main = services_.opens().makeMainWindow(services_, flow_->state());
                main->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
                // The main window becomes the root: the sign-in page under this one goes, so nothing
                // that goes back can land on the sign-in form again.
                services_.navigator->reset(main);
            }
            break;
        }
        case InboxCheckOutcome::Result::notVerified:
            // Repeats the hint already on the page, this time as an error message, so the user
            // sees that the press was answered.
            showTopSnackbarMessage(texts.pleaseCheckYourInbox(), SnackBarType::error, this);
            break;
        case InboxCheckOutcome::Result::failed:  // not reported: the user simply presses again
        case InboxCheckOutcome::Result::ignored:
            break;
        }
    });
}

// The order matters. The shared function gives every piece with a role its standard colour, the
// hint label included, so the grey for that label has to be set afterwards. The check button has
// no role and gets its style only here.
void CheckYourInbox::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    // The palette colour is painted because the constructor switched on autoFillBackground.
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    AccountForm::applyColours(this);
    check_->setStyleSheet(colors.getSellButtonStyle());
    // Finds the label by the name given in the constructor. The result is used directly, so the
    // two texts must stay the same.
    findChild<QLabel *>(QStringLiteral("checkYourInboxHint"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColorGrey().name(QColor::HexArgb)));
    // The picture reads the theme's colours each time it paints, so a repaint is enough.
    picture_->update();
}
