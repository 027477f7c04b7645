/*
 * Builds one column holding a spinner, a message label and an empty list, then asks the backend
 * for the history of the order's id. A good answer is parsed by PositionRules::partialSells and
 * handed to show(), which sets the message and appends the cards; an exception ends in the second
 * callback, which sets an error text. loadState_ leaves loading for done or failed as this
 * happens. Colours come from a style sheet that is rebuilt at each ColorNotifier change.
 */
#include "ui/position/order_partial_sells.h"

#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/cards/history_card.h"
#include "ui/position/position_rules.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

// HexArgb keeps the alpha value in front, the order a Qt style sheet reads: opaque red becomes
// "#ffff0000".
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// A 16 by 16 turning arc while the partial sales are asked for.
class SmallSpinner : public QWidget
{
public:
    explicit SmallSpinner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("partialSellsSpinner"));
        setFixedSize(16, 16);
        // The timer is a child of the spinner and is destroyed with it.
        auto *timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, [this] {
            // Steps of 30 degrees every 50 ms make a full turn in 12 ticks, or 600 ms. The
            // remainder keeps the angle within 0 to 330: after 330 comes 360 % 360 = 0.
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ColorNotifier::shared().primaryColor(), 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and anticlockwise, so the minus makes the arc
        // turn clockwise; 270 * 16 spans three quarters of the circle. The 2 pixel inset leaves
        // room for the pen's width.
        p.drawArc(QRectF(2, 2, 12, 12), -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};

} // namespace

OrderPartialSells::OrderPartialSells(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState,
                                     ScreenServices services, QWidget *parent)
    : QFrame(parent), order_(std::move(order)), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("orderPartialSells"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    spinner_ = new SmallSpinner(this);
    column->addWidget(spinner_, 0, Qt::AlignCenter);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("partialSellsMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();
    column->addWidget(message_);
    // Made without a parent; addLayout below gives it to the column, which then owns it.
    list_ = new QVBoxLayout;
    list_->setSpacing(10);
    column->addLayout(list_);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OrderPartialSells::applyColours);

    if (!state_->backendAPI) {
        loadState_ = LoadState::failed;
        return;
    }
    runFor(
        this, state_->backendAPI->getHistoryByOrderId(order_->id),
        [this](const Json &answer) { show(PositionRules::partialSells(answer)); },
        [this](const std::exception &) {
            loadState_ = LoadState::failed;
            spinner_->hide();
            message_->setText(pick(QStringLiteral("Partial sells could not be loaded"),
                                   QStringLiteral("Teilverkäufe konnten nicht geladen werden")));
            message_->show();
        });
}

QList<HistoryCard *> OrderPartialSells::cards() const
{
    // Works without a list of its own because show() makes each card a descendant of this panel.
    // It is empty until an answer with sales has arrived.
    return findChildren<HistoryCard *>();
}

void OrderPartialSells::show(const QList<HistoryEntity> &sells)
{
    loadState_ = LoadState::done;
    spinner_->hide();
    if (sells.isEmpty()) {
        message_->setText(pick(QStringLiteral("No partial sells"), QStringLiteral("Keine Teilverkäufe")));
    } else {
        // Only the heading over real sales gets the large bold font; the "none" text keeps the
        // label's default.
        message_->setText(PositionRules::partialSellsTitle(order_->id));
        message_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
    }
    message_->show();
    for (const HistoryEntity &sale : sells)
        list_->addWidget(new HistoryCard(state_, services_, sale, this));
}

void OrderPartialSells::applyColours()
{
    // The type selector matches the class name in the meta-object, so it relies on Q_OBJECT and
    // must follow a renaming of the class. It also keeps the background off the cards inside.
    const ColorNotifier &colors = ColorNotifier::shared();
    // A grey panel set off from the page: light in the standard theme, a muted grey in the dark one.
    setStyleSheet(QStringLiteral("OrderPartialSells { background: %1; border-radius: 12px; }"
                                 "QLabel#partialSellsMessage { color: %2; background: transparent; }")
                      .arg(colors.isDark() ? QStringLiteral("#FF2E333D") : QStringLiteral("#FFEEF0F3"),
                           hex(colors.textColor())));
}
