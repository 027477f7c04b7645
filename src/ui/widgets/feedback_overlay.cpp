/*
 * Covers a window with a picture of itself, lets the user draw on it and type a text, and passes
 * both to a callback. The canvas converts mouse positions to screenshot coordinates and stores
 * them as strokes in the overlay's sketch; the same strokes are painted over the scaled picture
 * and, on submit, rendered onto the full-size one. Submit and cancel both close through
 * closeOverlay, whose flag makes later calls of either do nothing.
 */
#include "ui/widgets/feedback_overlay.h"

#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the screenshot scaled to fit and turns mouse drags into strokes in screenshot coordinates.
class FeedbackCanvas : public QWidget
{
public:
    explicit FeedbackCanvas(FeedbackOverlay *owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(FeedbackKeys::canvas);
        setCursor(Qt::CrossCursor);
        setMinimumSize(120, 90);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Where the screenshot is drawn inside the canvas, keeping its aspect ratio.
    QRectF imageRect() const
    {
        // Logical size, not pixels: a grab of 1600 by 1200 pixels at ratio 2 counts as 800 by 600
        // here, the units the strokes are kept in.
        const QSizeF shot = owner_->screenshot().deviceIndependentSize();
        if (shot.isEmpty())
            return QRectF(rect());
        const QSizeF fitted = shot.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        // Centres the picture: a shot of 800 by 600 in a canvas of 400 by 400 is fitted to 400 by
        // 300 and starts at (0, 50).
        return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }

    // Converts a canvas position to screenshot coordinates, the reverse of the transform in
    // paintEvent. With the shot of 800 by 600 drawn at (0, 50) as 400 by 300, the canvas point
    // (200, 200) becomes (400, 300). Positions beside the picture are not clamped and land outside
    // the screenshot's range.
    QPointF toImage(const QPointF &p) const
    {
        const QRectF r = imageRect();
        const QSizeF shot = owner_->screenshot().deviceIndependentSize();
        // Keeps the divisions below from dividing by zero.
        if (r.isEmpty() || shot.isEmpty())
            return p;
        return QPointF((p.x() - r.x()) * shot.width() / r.width(), (p.y() - r.y()) * shot.height() / r.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r = imageRect();
        // The source rectangle is in the pixmap's own pixels, so rect() takes in the whole picture
        // on a high-density screen too.
        p.drawPixmap(r, owner_->screenshot(), QRectF(owner_->screenshot().rect()));
        const QSizeF shot = owner_->screenshot().deviceIndependentSize();
        if (!shot.isEmpty()) {
            // From here the painter takes screenshot coordinates. The scale applies to the pen as
            // well, so a width of 4 on a half-size picture shows as 2.
            p.translate(r.topLeft());
            p.scale(r.width() / shot.width(), r.height() / shot.height());
        }
        owner_->sketch().paint(p);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The stroke keeps the colour the pen has now; choosing another pen later affects new
        // strokes only.
        owner_->sketch().beginStroke(toImage(event->position()), owner_->penColour(), FeedbackOverlay::kPenWidth);
        update();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A move event names no button of its own, so the held buttons are checked instead.
        if (!(event->buttons() & Qt::LeftButton))
            return;
        owner_->sketch().extendStroke(toImage(event->position()));
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        owner_->sketch().extendStroke(toImage(event->position()));
        owner_->sketch().endStroke();
        update();
    }

private:
    // Also the parent that owns this canvas, so it is used without a null check.
    FeedbackOverlay *owner_;
};

namespace {

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The radius of 14 is half the fixed side of 28, which makes the button round. The unchecked state
// has a transparent border of the same width, so checking the button does not shift its content.
QPushButton *makePenButton(QWidget *parent, const QString &name, QRgb colour, const QString &tip)
{
    auto *button = makeButton(parent, name, QString());
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setFixedSize(28, 28);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 14px; border: 2px solid "
                                         "transparent; } QPushButton:checked { border: 2px solid #0F172A; }")
                              .arg(QColor::fromRgba(colour).name()));
    return button;
}

} // namespace

void OverlayFeedbackPresenter::show(QWidget *context, FeedbackCallback onSubmit)
{
    FeedbackOverlay::open(context, std::move(onSubmit));
}

// Returns null without a context. If an overlay is still in use on this window, that one is
// returned and the new onSubmit is dropped, so the first caller's callback stays in force.
FeedbackOverlay *FeedbackOverlay::open(QWidget *context, FeedbackCallback onSubmit)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    // A closed overlay remains a child of the window until its deferred deletion runs; closed_
    // tells it from one in use.
    for (FeedbackOverlay *open : window->findChildren<FeedbackOverlay *>(Qt::FindDirectChildrenOnly))
        if (!open->closed_)
            return open;
    // The screenshot is taken before the overlay exists, so it shows the screen as the user saw it.
    QPixmap shot = window->grab();
    return new FeedbackOverlay(window, std::move(shot), std::move(onSubmit));
}

// The window becomes the parent and so owns the overlay. The constructor also shows it, so the
// caller has nothing left to call.
FeedbackOverlay::FeedbackOverlay(QWidget *window, QPixmap screenshot, FeedbackCallback onSubmit)
    : QWidget(window), screenshot_(std::move(screenshot)), onSubmit_(std::move(onSubmit))
{
    setObjectName(FeedbackKeys::overlay);
    // The overlay keeps the standard look in both modes, so that drawings stay visible.
    const AppTheme theme = ColorNotifier::shared().getFeedbackTheme();
    setPalette(theme.palette);
    // A child widget does not fill its background by default, and the window's controls would show
    // through the gaps.
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *tools = new QHBoxLayout;
    auto *red = makePenButton(this, FeedbackKeys::penRed, kRed, QStringLiteral("Red"));
    auto *blue = makePenButton(this, FeedbackKeys::penBlue, kBlue, QStringLiteral("Blue"));
    // Matches the initial value of pen_.
    red->setChecked(true);
    auto *undo = makeButton(this, FeedbackKeys::undo, QStringLiteral("Undo"));
    auto *clear = makeButton(this, FeedbackKeys::clear, QStringLiteral("Clear"));
    tools->addWidget(red);
    tools->addWidget(blue);
    tools->addSpacing(12);
    tools->addWidget(undo);
    tools->addWidget(clear);
    tools->addStretch(1);
    column->addLayout(tools);

    canvas_ = new FeedbackCanvas(this);
    // The stretch gives the spare height to the canvas; the text field below has a fixed one.
    column->addWidget(canvas_, 1);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(FeedbackKeys::text);
    text_->setPlaceholderText(QStringLiteral("What would you like to tell us?"));
    text_->setFixedHeight(90);
    column->addWidget(text_);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancelButton = makeButton(this, FeedbackKeys::cancel, AppLocalizations::current().abort());
    auto *submitButton = makeButton(this, FeedbackKeys::submit, QStringLiteral("Submit"));
    submitButton->setDefault(true);
    actions->addWidget(cancelButton);
    actions->addWidget(submitButton);
    column->addLayout(actions);

    // The two pen buttons are checkable without a button group, so a click on the checked one
    // would uncheck it. Both handlers therefore set both states themselves.
    connect(red, &QPushButton::clicked, this, [this, red, blue] {
        pen_ = QColor::fromRgba(kRed);
        red->setChecked(true);
        blue->setChecked(false);
    });
    connect(blue, &QPushButton::clicked, this, [this, red, blue] {
        pen_ = QColor::fromRgba(kBlue);
        blue->setChecked(true);
        red->setChecked(false);
    });
    connect(undo, &QPushButton::clicked, this, [this] {
        sketch_.undo();
        canvas_->update();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        sketch_.clear();
        canvas_->update();
    });
    connect(cancelButton, &QPushButton::clicked, this, &FeedbackOverlay::cancel);
    connect(submitButton, &QPushButton::clicked, this, &FeedbackOverlay::submit);

    // No layout of the window manages the overlay, so it follows the window's size through this
    // filter.
    window->installEventFilter(this);
    setGeometry(window->rect());
    // A child added to a window that is already visible stays hidden until it is shown, and raise
    // puts it above its siblings.
    show();
    raise();
    text_->setFocus();
}

// Renders the strokes onto the full-size screenshot, not the scaled view. An empty text and an
// untouched picture are passed on as well.
void FeedbackOverlay::submit()
{
    if (closed_)
        return;
    const QString text = text_->toPlainText();
    const QByteArray png = FeedbackSketch::toPng(sketch_.renderOnto(screenshot_.toImage()));
    // Close first: the callback may show a snackbar or open another overlay.
    const FeedbackCallback callback = onSubmit_;
    // Text, picture and callback are locals by now, so nothing after this reads the overlay.
    closeOverlay();
    if (callback)
        callback(text, png);
}

void FeedbackOverlay::cancel()
{
    if (!closed_)
        closeOverlay();
}

// Runs inside a button's click or a key event of the overlay, so deletion is left to the event
// loop; deleting here would destroy the objects still handling the event.
void FeedbackOverlay::closeOverlay()
{
    closed_ = true;
    hide();
    deleteLater();
}

void FeedbackOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Keeps the overlay as large as the window. The event is only observed: the base class's answer
// lets the window go on to handle it.
bool FeedbackOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
