/*
 * Takes an amount, describes the resulting plan in a sentence and stores it when the user slides
 * to confirm. Each change of the text runs rebuild(), which reads the field anew, rewrites the
 * summary and allows or refuses the slider; the amount is not kept anywhere else. The slider
 * starts place(), a coroutine that checks the amount again, saves the plan to the preferences and
 * then closes the form through the navigator.
 */
#include "ui/trading/reccuring_detail.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/trading/recurring_plan.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/snack_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// name_ is built from the member ticker_, because the parameter has already been moved from. This
// relies on ticker_ being declared before name_ in the class.
ReccuringDetail::ReccuringDetail(std::shared_ptr<MainState> mainState, std::optional<TickerInfo> tickerInfo,
                                 ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), ticker_(std::move(tickerInfo)), services_(std::move(services)),
      name_(RecurringPlan::displayName(ticker_))
{
    setObjectName(QStringLiteral("ReccuringDetail"));
    debugLog(QStringLiteral("Page shown: ReccuringDetail"));
    // Makes the form paint the palette's window colour, which applyColours() sets; a plain child
    // widget would leave its background unpainted.
    setAutoFillBackground(true);
    QString stored;
    for (const RecurringOrderObject &plan : state_->appPrefs.getRecurringOrderObjects())
        stored += (stored.isEmpty() ? QString() : QStringLiteral(", ")) + plan.toString();
    debugLog(QStringLiteral("RecurringOrders: [") + stored + QLatin1Char(']'));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, QString(), false, this);
    bar->addLeading(new AppTitleWidget(state_, bar));
    column->addWidget(bar);

    auto *content = new QWidget(this);
    content->setMaximumWidth(720);
    auto *centre = new QHBoxLayout();
    // The side stretches share the width left once the content reaches its 720 pixels, which keeps
    // it centred in a wide window.
    centre->addStretch(1);
    centre->addWidget(content, 10);
    centre->addStretch(1);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 24, 16, 16);
    col->setSpacing(20);

    auto *headerRow = new QHBoxLayout();
    headerRow->addStretch(1);
    std::optional<QString> logo;
    if (ticker_ && ticker_->assetMetadata)
        logo = ticker_->assetMetadata->logo.value_or(QString());
    headerRow->addWidget(new CircularCoinImage(logo.value_or(QString()), 20, 20, content));
    header_ = new QLabel(QStringLiteral("1 ") + name_, content);
    header_->setObjectName(QStringLiteral("recurringHeader"));
    QFont big = header_->font();
    big.setPixelSize(32);
    header_->setFont(big);
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    col->addLayout(headerRow);

    summary_ = new QLabel(content);
    summary_->setObjectName(QStringLiteral("recurringSummary"));
    summary_->setTextFormat(Qt::RichText);
    summary_->setAlignment(Qt::AlignCenter);
    summary_->setWordWrap(true);
    QFont medium = summary_->font();
    medium.setPixelSize(18);
    summary_->setFont(medium);
    col->addWidget(summary_);

    auto *amountRow = new QHBoxLayout();
    amountRow->addStretch(1);
    amount_ = new QLineEdit(content);
    amount_->setObjectName(QStringLiteral("recurringAmount"));
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setPlaceholderText(QStringLiteral("0"));
    amount_->setFont(big);
    amount_->setFrame(false);
    amount_->setMaximumWidth(280);
    new DecimalInputFilter(amount_, DecimalTextInputFormatter(2));
    amountRow->addWidget(amount_);
    // The suffix stays "EUR" whatever the exchange's base currency: the plan is kept in euros.
    auto *suffix = new QLabel(QStringLiteral("EUR"), content);
    suffix->setFont(big);
    amountRow->addWidget(suffix);
    amountRow->addStretch(1);
    col->addLayout(amountRow);
    col->addStretch(1);
    // The stretch gives this part the spare height, so the slider added later stays at the bottom
    // edge.
    column->addLayout(centre, 1);
    // rebuild() uses slider_, which is created further down. Nothing changes the text in between;
    // a preset amount would have to be set after the slider exists.
    connect(amount_, &QLineEdit::textChanged, this, &ReccuringDetail::rebuild);

    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = QStringLiteral("Place recurring");
    slide.inputInvalid = true;
    slide.onSubmit = [this] { return place(); };
    slider_ = new SubmitSliderButton(slide, this);
    column->addWidget(slider_);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ReccuringDetail::applyColours);
    // Gives the summary its first text; until here the label is empty.
    rebuild();
}

void ReccuringDetail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done at each showing, so the user can type at once, also when the form comes back into view.
    amount_->setFocus(Qt::OtherFocusReason);
}

double ReccuringDetail::amount() const
{
    return RecurringPlan::amountOf(amount_->text());
}

void ReccuringDetail::rebuild()
{
    const QString symbol = state_->exchangeAPI()->getBaseCurrencySymbol();
    summary_->setText(RecurringPlan::summaryHtml(name_, symbol, ColorNotifier::shared().formatCurrency(amount())));
    // The slider takes a flag for invalid input, hence the negation.
    slider_->update(QStringLiteral("Place recurring"), !RecurringPlan::canPlace(amount()), QString());
}

QString ReccuringDetail::planSavedText()
{
    return PortfolioTexts::pick(QStringLiteral("Plan saved. Plans are only kept: nothing buys on a schedule."),
                                QStringLiteral("Plan gespeichert. Pläne werden nur aufbewahrt: Es wird nichts automatisch gekauft."));
}

QCoro::Task<bool> ReccuringDetail::place()
{
    // The amount, the exchange and the time are read before the first suspension, so typing during
    // the save does not alter the plan being stored.
    const double value = amount();
    if (!RecurringPlan::canPlace(value))
        co_return false;
    const QString exchange = state_->exchangeAPI()->getExchangeName();
    RecurringOrderObject plan = RecurringPlan::makePlan(name_, exchange, QDateTime::currentDateTime(), value);
    // The form can be destroyed while the save is running. After the co_await, members may be
    // reached only through self and only once it has been tested.
    QPointer<ReccuringDetail> self(this);
    try {
        QCoro::Task<void> save = state_->appPrefs.addRecurringOrder(std::move(plan));
        co_await std::move(save);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("The recurring order was not saved: ") + QString::fromUtf8(e.what()));
        if (self)
            showTopSnackbarMessage(QStringLiteral("The plan could not be saved"), SnackBarType::error, self);
        co_return false;
    }
    // The plan is stored even though the form is gone, so the result is still true; there is just
    // no widget left to show the message on.
    if (!self)
        co_return true;
    // Nothing executes a plan: the user is told it is only kept, so no purchase is expected from it.
    showTopSnackbarMessage(planSavedText(), SnackBarType::success, self);
    // Without a navigator the form stays open, and the result is true all the same.
    if (self->services_.navigator)
        self->services_.navigator->close(self);
    co_return true;
}

void ReccuringDetail::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = colors.textColor().name(QColor::HexArgb);
    // A style sheet also applies to nested children, so this rule reaches any label or line edit
    // further down that has no rule of its own.
    setStyleSheet(QStringLiteral("QLabel, QLineEdit { color: %1; background: transparent; }").arg(text));
}
