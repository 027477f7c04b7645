/*
 * Puts one card at a time at the top of a window. Showing a message hides the card held in
 * currentRef, builds a new one and records it; the constructor itself starts the slide in. From
 * there the card drives itself through slidingIn, shown, slidingOut and gone, with a single
 * animation serving both slides and a timer for the stay between them, then schedules its own
 * deletion. A tap or dismiss() can cut this short at an earlier stage. The stage lengths are
 * shared by all cards and read as each stage begins.
 */
#include "ui/widgets/snack_bar.h"

#include "ui/theme/color_notifier.h"

#include "ui/kit/ui_assets.h"
#include "ui/widgets/ui_curves.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTimer>

#include <stdexcept>

namespace {

TopSnackBar::Durations &durationsRef()
{
    static TopSnackBar::Durations d;
    return d;
}

// The record of the card on screen; a new card replaces it.
QPointer<TopSnackBar> &currentRef()
{
    // A QPointer turns null when the card is destroyed along with its window, so current() returns
    // null then instead of a dangling pointer.
    static QPointer<TopSnackBar> current;
    return current;
}

} // namespace

QString toString(SnackBarType type)
{
    switch (type) {
    case SnackBarType::info:
        return QStringLiteral("SnackBarType.info");
    case SnackBarType::success:
        return QStringLiteral("SnackBarType.success");
    case SnackBarType::error:
        return QStringLiteral("SnackBarType.error");
    }
    return {};
}

QDebug operator<<(QDebug debug, SnackBarType type)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << toString(type);
    return debug;
}

SnackBarLook snackBarLook(SnackBarType type)
{
    // The theme's fills, deep enough for the white message.
    const ColorNotifier &colors = ColorNotifier::shared();
    switch (type) {
    case SnackBarType::info:
        return {colors.snackBarInfo(), 0, 5};
    case SnackBarType::success:
        return {colors.snackBarSuccess(), 15, 0};
    case SnackBarType::error:
        return {colors.snackBarError(), 15, 0};
    }
    return {};
}

QString elideToLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (maxLines <= 0 || width <= 0)
        return {};
    QString flat = text;
    // QTextLayout breaks lines at the Unicode line separator, not at '\n'. The swap is one
    // character for one, so positions stay the same.
    flat.replace(QChar(u'\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    for (;;) {
        // Lays out the whole text, even past maxLines, because the total number of lines decides
        // below whether an ellipsis is needed.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The range can be read only after setLineWidth, which decides how much text the line
        // takes.
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList out;
    const QFontMetrics metrics(font);
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        const bool lastAllowed = i == maxLines - 1;
        // With maxLines 2 and a text of five lines, line one is copied as it is and line two
        // receives everything from its own start to the end of the text, cut to the width.
        if (lastAllowed && lines.size() > maxLines) {
            // Everything from here on goes into the last line and is cut to fit.
            QString rest = flat.mid(lines[i].first);
            rest.replace(QChar(QChar::LineSeparator), QChar(u' '));
            QString cut = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            // Joining short forced lines can make the rest fit uncut, and elidedText then adds
            // nothing. "a\nb\nc" in two lines thus becomes "a" and "b c…".
            if (!cut.endsWith(QChar(0x2026)))
                cut += QChar(0x2026);
            out.append(cut);
        } else {
            QString part = flat.mid(lines[i].first, lines[i].second);
            // A line ended by a forced break can still hold its separator, which would add a
            // second break to the '\n' of the join.
            part.remove(QChar(QChar::LineSeparator));
            out.append(part.trimmed());
        }
    }
    return out.join(u'\n');
}

TopSnackBar::Durations TopSnackBar::durations() { return durationsRef(); }
void TopSnackBar::setDurations(const Durations &durations) { durationsRef() = durations; }
void TopSnackBar::resetDurations() { durationsRef() = Durations{}; }

TopSnackBar *TopSnackBar::current() { return currentRef().data(); }

int TopSnackBar::shownY() { return kMargin; }

int TopSnackBar::hiddenY() const
{
    // Far enough up that the shadow is gone too.
    return -(kHeight + 48);
}

// The window becomes the parent and owns the card. The order at the end matters: size and hidden
// position are set before show(), so the card doesn't flash in place, and start() comes last
// because it needs the animation and the timer.
TopSnackBar::TopSnackBar(const QString &message, SnackBarType type, std::function<void()> onTap, QWidget *window)
    : QWidget(window), message_(message), type_(type), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("topSnackBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 0x42));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(30);
    setGraphicsEffect(shadow);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("snackBarMessage"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(false);
    // Lets presses on the text fall through to the card, whose mouseReleaseEvent handles the tap.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label_->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(pal);
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    ensureUiAssets();
    logo_ = QPixmap(QStringLiteral(":/images/Logo.png"))
                .scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Owned by the card, so closing the window stops both.
    slide_ = new QPropertyAnimation(this, "pos", this);
    stay_ = new QTimer(this);
    stay_->setObjectName(QStringLiteral("snackBarStayTimer"));
    stay_->setSingleShot(true);
    connect(stay_, &QTimer::timeout, this, &TopSnackBar::dismiss);

    // A child widget gets no event of its own when its parent is resized, so the card watches the
    // window to follow its width.
    if (window)
        window->installEventFilter(this);
    // The label must exist by now, since the new size leads to resizeEvent, which lays out the
    // text in it.
    fitToWindow();
    move(kMargin, hiddenY());
    show();
    raise();
    start();
}

TopSnackBar::~TopSnackBar()
{
    // A replaced card is destroyed later than its successor is recorded. The comparison keeps it
    // from wiping the newer card's entry.
    if (currentRef() == this)
        currentRef().clear();
}

QString TopSnackBar::shownText() const { return label_->text(); }

void TopSnackBar::start()
{
    const int ms = durations().slideInMs;
    if (ms <= 0) {
        move(kMargin, shownY());
        slideInDone();
        return;
    }
    slide_->setDuration(ms);
    // OutElastic overshoots the end position and swings back before it settles.
    slide_->setEasingCurve(QEasingCurve::OutElastic);
    slide_->setStartValue(QPoint(kMargin, hiddenY()));
    slide_->setEndValue(QPoint(kMargin, shownY()));
    // Single shot, because the same animation object runs the slide out later and its end must not
    // lead here again.
    connect(slide_, &QPropertyAnimation::finished, this, &TopSnackBar::slideInDone, Qt::SingleShotConnection);
    slide_->start();
}

void TopSnackBar::slideInDone()
{
    // Only a card still sliding in may become shown, so a late call can't restart the stay of a
    // card that is leaving.
    if (phase_ != Phase::slidingIn)
        return;
    phase_ = Phase::shown;
    stay_->start(durations().stayMs);
}

// Called by the stay timer and by a tap, and may arrive in the middle of the slide in. The phase
// is set first, so a second call returns at once.
void TopSnackBar::dismiss()
{
    if (phase_ == Phase::slidingOut || phase_ == Phase::gone)
        return;
    phase_ = Phase::slidingOut;
    stay_->stop();
    slide_->stop();
    // An interrupted slide in never used up its one-shot connection. It is dropped so that the end
    // of the slide out reaches slideOutDone alone.
    disconnect(slide_, &QPropertyAnimation::finished, this, nullptr);
    const int ms = durations().slideOutMs;
    if (ms <= 0) {
        slideOutDone();
        return;
    }
    slide_->setDuration(ms);
    slide_->setEasingCurve(UiCurves::linearToEaseOut());
    // Starts from where the card is now, so leaving halfway through the slide in causes no jump.
    slide_->setStartValue(pos());
    slide_->setEndValue(QPoint(kMargin, hiddenY()));
    connect(slide_, &QPropertyAnimation::finished, this, &TopSnackBar::slideOutDone, Qt::SingleShotConnection);
    slide_->start();
}

void TopSnackBar::slideOutDone()
{
    phase_ = Phase::gone;
    stay_->stop();
    if (currentRef() == this)
        currentRef().clear();
    hide();
    // Deferred, because this usually runs inside a signal of the card's own animation, which a
    // direct delete would destroy while it is still emitting.
    deleteLater();
}

void TopSnackBar::fitToWindow()
{
    const QWidget *window = parentWidget();
    // A window 400 wide gives a card of 368. The lower bound of 49 leaves the text area one pixel
    // after both paddings, so elideToLines gets a positive width.
    const int width = window ? qMax(window->width() - 2 * kMargin, 2 * kTextPadding + 1) : 300;
    resize(width, kHeight);
}

void TopSnackBar::relayoutText()
{
    const QRect area = rect().adjusted(kTextPadding, 0, -kTextPadding, 0);
    label_->setGeometry(area);
    // Works from the full message, not from the label's text, so words cut in a narrow window
    // return when it widens.
    label_->setText(elideToLines(message_, label_->font(), area.width(), kMaxLines));
}

void TopSnackBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutText();
}

bool TopSnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

void TopSnackBar::paintEvent(QPaintEvent *)
{
    const SnackBarLook look = snackBarLook(type_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(card, look.background);

    // The logo is a decoration half outside the card: clipped to the card, turned by 40 degrees.
    if (!logo_.isNull()) {
        p.setClipPath(card);
        const QRectF box(-8, -10, kLogoSize, kLogoBoxHeight);
        // The box centre lies at -10 + 95 / 2 = 37.5. Half the difference of the spaces moves it:
        // info gives 35, success and error give 45.
        const qreal centreY = box.center().y() + (look.logoSpaceAbove - look.logoSpaceBelow) / 2.0;
        p.translate(box.center().x(), centreY);
        p.rotate(kLogoAngle);
        // The origin now is the turned centre, so drawing from minus half the size rotates the
        // logo about its own middle.
        p.drawPixmap(QPointF(-kLogoSize / 2.0, -kLogoSize / 2.0), logo_);
    }
}

void TopSnackBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap counts only when the left button is released inside the card; dragging off it before
    // the release cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (phase_ == Phase::slidingOut || phase_ == Phase::gone)
        return;
    // Copy first: the action may show another snackbar, which removes this one.
    const auto onTap = onTap_;
    // The action may also destroy this card, for example together with its window, so dismiss() is
    // called only if it still exists.
    QPointer<TopSnackBar> self(this);
    if (onTap)
        onTap();
    if (self)
        dismiss();
}

TopSnackBar *showTopSnackbarMessage(const QString &message, SnackBarType type, QWidget *context,
                                    std::function<void()> onTap)
{
    if (!context)
        throw std::invalid_argument("showTopSnackbarMessage needs the screen's widget as context");
    if (TopSnackBar *shown = currentRef().data()) {
        currentRef().clear();
        // The old card vanishes at once without sliding out, so two cards are never seen together.
        shown->hide();
        shown->deleteLater();
    }
    auto *bar = new TopSnackBar(message, type, std::move(onTap), context->window());
    // A card that slid in and out already (no durations in tests) is not the current one any more.
    if (bar->phase() != TopSnackBar::Phase::gone)
        currentRef() = bar;
    return bar;
}
