#include "ui/position/order_partial_sells.h"

#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/portfolio/portfolio_texts.h"
#include "ui/position/position_rules.h"
#include "ui/run_for.h"
#include "ui/shell/stub_page.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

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
        auto *timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, [this] {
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
        p.drawArc(QRectF(2, 2, 12, 12), -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};

QString symbolOf(const std::shared_ptr<MainState> &state)
{
    return state->exchangeAPI() ? state->exchangeAPI()->getBaseCurrencySymbol() : QString();
}

} // namespace

PartialSellCard::PartialSellCard(HistoryEntity entry, std::shared_ptr<MainState> mainState, ScreenServices services,
                                 QWidget *parent)
    : QFrame(parent), entry_(std::move(entry)), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("partialSellCard"));
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new CircularCoinImage(entry_.assetMetadata.logo, 20, 20, top));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    title_ = new QLabel(top);
    title_->setObjectName(QStringLiteral("partialSellTitle"));
    values_ = new QLabel(top);
    values_->setObjectName(QStringLiteral("partialSellValues"));
    values_->setWordWrap(true);
    lines->addWidget(title_);
    lines->addWidget(values_);
    row->addLayout(lines, 1);
    details_ = new QPushButton(QStringLiteral("Details"), top);
    details_->setObjectName(QStringLiteral("partialSellDetails"));
    connect(details_, &QPushButton::clicked, this, &PartialSellCard::open);
    row->addWidget(details_);
    column->addWidget(top);

    band_ = new QWidget(this);
    band_->setObjectName(QStringLiteral("partialSellBand"));
    band_->setAttribute(Qt::WA_StyledBackground);
    auto *bandRow = new QHBoxLayout(band_);
    bandRow->setContentsMargins(8, 3, 8, 3);
    date_ = new QLabel(band_);
    money_ = new QLabel(band_);
    money_->setObjectName(QStringLiteral("partialSellMoney"));
    percent_ = new QLabel(band_);
    percent_->setObjectName(QStringLiteral("partialSellPercent"));
    for (QLabel *label : {date_, money_, percent_}) {
        label->setAlignment(Qt::AlignCenter);
        bandRow->addWidget(label, 1);
    }
    column->addWidget(band_);
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PartialSellCard::refresh);
}

void PartialSellCard::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString symbol = symbolOf(state_);
    const QString name = entry_.tradingPair.wsname.value_or(entry_.asset);
    title_->setText(NumberFormat::plainFormat().format(entry_.anzahlVerkauft) + QLatin1Char(' ') + name);
    values_->setText(symbol + QLatin1Char(' ') + colors.numberFormat2().format(entry_.gesamtwertZumVerkauf) + QStringLiteral(" (")
                     + pick(QStringLiteral("previous"), QStringLiteral("vorher")) + QStringLiteral(": ") + symbol
                     + colors.numberFormat2().format(entry_.gesamtwertZumKauf) + QLatin1Char(')'));
    date_->setText(colors.formatDate(entry_.verkaufsdatum));
    money_->setText(colors.formatCurrency(entry_.pnleuro) + symbol);
    percent_->setText(colors.getPNLString(entry_.pnl) + QLatin1Char('%'));
    details_->setStyleSheet(colors.getSellButtonStyle());
    setStyleSheet(QStringLiteral("PartialSellCard { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QLabel { background: transparent; color: %3; }")
                      .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()), hex(colors.textColor())));
    title_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    band_->setStyleSheet(QStringLiteral("QWidget#partialSellBand { background: %1; border-bottom-left-radius: 8px; "
                                        "border-bottom-right-radius: 8px; } QLabel { color: white; font-size: 12px; }")
                             .arg(hex(colors.getPNLColor(entry_.pnl))));
}

void PartialSellCard::open()
{
    if (!services_.navigator)
        return;
    // The closed-trade details are their own screen; until it is part of this build its page stands in.
    auto *page = new StubPage(QStringLiteral("HistoryDetails"), pick(QStringLiteral("Trade details"), QStringLiteral("Tradedetails")),
                              state_, services_.navigator);
    runFor(this, services_.navigator->push(page), [](const QVariant &) {});
}

void PartialSellCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QFrame::mouseReleaseEvent(event);
}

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

QList<PartialSellCard *> OrderPartialSells::cards() const
{
    return findChildren<PartialSellCard *>();
}

void OrderPartialSells::show(const QList<HistoryEntity> &sells)
{
    loadState_ = LoadState::done;
    spinner_->hide();
    if (sells.isEmpty()) {
        message_->setText(pick(QStringLiteral("No partial sells"), QStringLiteral("Keine Teilverkäufe")));
    } else {
        message_->setText(PositionRules::partialSellsTitle(order_->id));
        message_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
    }
    message_->show();
    for (const HistoryEntity &sale : sells)
        list_->addWidget(new PartialSellCard(sale, state_, services_, this));
}

void OrderPartialSells::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // A grey panel set off from the page: light in the standard theme, a muted grey in the dark one.
    setStyleSheet(QStringLiteral("OrderPartialSells { background: %1; border-radius: 12px; }"
                                 "QLabel#partialSellsMessage { color: %2; background: transparent; }")
                      .arg(colors.isDark() ? QStringLiteral("#FF2E333D") : QStringLiteral("#FFEEF0F3"),
                           hex(colors.textColor())));
}
