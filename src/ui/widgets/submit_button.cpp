/*
 * A push button that swaps its label for a turning arc while loading and scales its height with
 * its window. Setters store the state and refresh() applies it to text and spinner, while
 * applyStyle() handles colours for theme and enabled changes. The window's height is followed
 * through an event filter installed when the button is shown.
 */
#include "ui/widgets/submit_button.h"

#include "ui/theme/color_notifier.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {

// A turning arc; its timer runs only while it is visible.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_->setInterval(30);
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            // 12 degrees every 30 ms makes a full turn in 30 steps, about 0.9 seconds.
            angle_ = (angle_ + 12) % 360;
            update();
        });
    }

    QColor color;

protected:
    void showEvent(QShowEvent *) override { timer_->start(); }
    void hideEvent(QHideEvent *) override { timer_->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves two pixels on each side so the 3 pixel pen, which reaches 1.5 beyond the arc,
        // isn't clipped.
        const int side = qMin(width(), height()) - 4;
        const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        QPen pen(color, 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise; the negative start makes
        // the three-quarter arc turn clockwise.
        p.drawArc(box, -angle_ * 16, 270 * 16);
    }

private:
    QTimer *timer_;
    int angle_ = 0;
};

} // namespace

SubmitButton::SubmitButton(std::optional<QString> label, std::function<void()> onPressed, IntegrationKey key,
                           bool loading, bool enabled, QWidget *parent)
    : QPushButton(parent), label_(label.value_or(QString())), loading_(loading)
{
    setObjectName(IntegrationKeys::getKey(key));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kMinHeight);
    QFont font = themeFont(QStringLiteral("Manrope-Bold"), kFontSize);
    setFont(font);
    // Must precede setEnabled: disabling sends an EnabledChange, and changeEvent then runs
    // applyStyle, which uses the spinner.
    spinner_ = new Spinner(this);
    setEnabled(enabled);
    if (onPressed)
        connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    applyStyle();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SubmitButton::applyStyle);
    refresh();
}

void SubmitButton::setLoading(bool loading)
{
    loading_ = loading;
    refresh();
}

void SubmitButton::setLabel(const std::optional<QString> &label)
{
    label_ = label.value_or(QString());
    refresh();
}

void SubmitButton::refresh()
{
    // label_ keeps the text while the button shows none, so it comes back when loading ends.
    setText(loading_ ? QString() : label_);
    spinner_->setVisible(loading_);
    // A null event means only centring the spinner; the base handler is skipped.
    resizeEvent(nullptr);
}

void SubmitButton::applyStyle()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The label contrasts with the enabled button in both states, so a disabled form still reads.
    const QColor label = colors.isDark() ? QColor(0xFF0F172A) : QColor(0xFFFFFFFF);
    const QString grey = colors.textColorGrey().name(QColor::HexArgb);
    setStyleSheet(colors.getSellButtonStyle()
                  + QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }\n")
                        .arg(grey, label.name(QColor::HexArgb)));
    // The cast holds because the constructor creates spinner_ as a Spinner and nothing here
    // replaces it.
    static_cast<Spinner *>(spinner_)->color = label;
    spinner_->update();
}

void SubmitButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Limited to EnabledChange because setStyleSheet itself causes a style change event; reacting
    // to that would loop.
    if (event->type() == QEvent::EnabledChange)
        applyStyle();
}

void SubmitButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    QWidget *top = window();
    // The button may have been moved to another window since it was last shown, so the filter
    // moves with it.
    if (top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        if (top && top != this)
            top->installEventFilter(this);
    }
    fitToWindow();
}

void SubmitButton::resizeEvent(QResizeEvent *event)
{
    if (event)
        QPushButton::resizeEvent(event);
    // A 36 high button gets a spinner of 24; it never goes below 16.
    const int side = qMax(16, height() - 12);
    spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

bool SubmitButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        fitToWindow();
    return QPushButton::eventFilter(watched, event);
}

void SubmitButton::fitToWindow()
{
    const QWidget *top = window();
    if (!top || top == this)
        return;
    // A window 800 high gives 50. Below 576 the minimum of 36 applies.
    setFixedHeight(qMax(kMinHeight, top->height() / kHeightDivisor));
}
