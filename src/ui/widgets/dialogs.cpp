/*
 * Builds the app's message and confirmation dialogs and returns each answer as a coroutine task.
 * The functions that show a dialog assemble an AppDialog from the make helpers, connect its
 * buttons to done() with a DialogCode, and pass it to infoResultOf() or confirmResultOf(). Those
 * await awaitClose(), which opens the dialog, waits for a DialogWaiter to report the code and
 * schedules the deletion; the code is then translated into the caller's optional. An empty
 * optional means that the dialog went away without an answer.
 */
#include "ui/widgets/dialogs.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

namespace {

constexpr QRgb kDarkText = 0xFFFFFFFF;
constexpr QRgb kStandardText = 0xFF0F172A;
constexpr QRgb kDisabledDark = 0xFF94A3B8;
constexpr QRgb kDisabledStandard = 0xFF64748B;
// Fixed text, not taken from AppLocalizations, so it has to agree with the word the localised
// prompt asks for.
const QString kDeleteWord = QStringLiteral("delete");

QString colourCss(const QColor &colour) { return colour.name(QColor::HexArgb); }

// Reports a dialog's close exactly once: with its code when it finishes, as dismissed when it is
// destroyed without finishing (its window closed under it), so that no awaiting coroutine hangs.
class DialogWaiter : public QObject
{
    Q_OBJECT
public:
    // Watches both ways a dialog can end. As a Q_OBJECT class inside a .cpp it needs the
    // dialogs.moc include at the end.
    explicit DialogWaiter(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogWaiter::finish);
        connect(dialog, &QObject::destroyed, this, [this] { finish(DialogCode::dismissed); });
    }

signals:
    void done(int code);

private:
    void finish(int code)
    {
        // A finished dialog is destroyed later, which could otherwise emit done() a second time.
        if (finished_)
            return;
        finished_ = true;
        emit done(code);
    }
    bool finished_ = false;
};

// Opens the dialog and completes with its close code. The QPointer turns null if the dialog is
// destroyed, for instance with its parent, so it is checked again after the wait.
QCoro::Task<int> awaitClose(QPointer<QDialog> dialog)
{
    if (!dialog)
        co_return DialogCode::dismissed;
    // Created before open() so that its connections are in place first; it lives in the coroutine
    // frame across the wait.
    DialogWaiter waiter(dialog);
    dialog->open();
    const std::optional<int> code = co_await qCoro(&waiter, &DialogWaiter::done);
    // deleteLater() rather than delete, because the coroutine can resume inside the dialog's own
    // finished signal.
    if (dialog)
        dialog->deleteLater();
    co_return code.value_or(DialogCode::dismissed);
}

// Takes the pointer by value so that the coroutine frame holds its own copy while suspended.
QCoro::Task<std::optional<QString>> infoResultOf(QPointer<QDialog> dialog)
{
    co_return infoDialogResult(co_await awaitClose(dialog));
}

QCoro::Task<std::optional<bool>> confirmResultOf(QPointer<QDialog> dialog)
{
    co_return confirmDialogResult(co_await awaitClose(dialog));
}

QLabel *makeTitle(QWidget *parent, const QString &text, const QColor &colour)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(DialogKeys::title);
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colourCss(colour)));
    return title;
}

QPushButton *makeTextButton(QWidget *parent, const QString &name, const QString &text, const QColor &colour)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 14px; }").arg(colourCss(colour)));
    return button;
}

// With scrollable the label sits in a scroll area of at most 400 px, so a long text does not
// stretch the dialog without limit; otherwise the label itself is returned. A null colour leaves
// the label unstyled.
QWidget *makeMessage(QWidget *parent, const QString &text, bool scrollable, const QColor *colour)
{
    auto *label = new QLabel(text);
    label->setObjectName(DialogKeys::message);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (colour)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colourCss(*colour)));
    if (!scrollable) {
        label->setParent(parent);
        return label;
    }
    auto *scroll = new QScrollArea(parent);
    // Lets the label follow the viewport's width, which its word wrap needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the label, which was created without a parent.
    scroll->setWidget(label);
    scroll->setMaximumHeight(400);
    return scroll;
}

AppDialog *makeDialog(QWidget *context, bool dismissible, const QString &title)
{
    auto *dialog = new AppDialog(context, dismissible);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    return dialog;
}

QHBoxLayout *addButtonRow(QDialog *dialog)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, pushing the buttons to the far end.
    row->addStretch(1);
    // Valid only for dialogs from makeDialog(), whose layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(dialog->layout())->addLayout(row);
    return row;
}

} // namespace

std::optional<QString> infoDialogResult(int code)
{
    if (code == DialogCode::yes)
        return QStringLiteral("OK");
    return std::nullopt;
}

// Three outcomes: true for yes, false for no, and no value when the dialog was dismissed without a
// choice.
std::optional<bool> confirmDialogResult(int code)
{
    if (code == DialogCode::yes)
        return true;
    if (code == DialogCode::no)
        return false;
    return std::nullopt;
}

QColor dialogTextColor(bool isDark) { return QColor::fromRgba(isDark ? kDarkText : kStandardText); }

QColor deleteActionColor(bool enabled, bool isDark)
{
    // The theme's danger colour: the system red it replaces read 3.4:1 on the light dialog.
    if (enabled)
        return ColorNotifier(isDark).colorDanger();
    return QColor::fromRgba(isDark ? kDisabledDark : kDisabledStandard);
}

// Exact match: "Delete", or "delete" followed by a space, does not count.
bool isDeleteConfirmationText(const QString &text) { return text == kDeleteWord; }

// Works as a latch: submittable_ is set on the first match and not reset here, so "delete"
// followed by another letter still returns true.
bool DeleteConfirmation::textChanged(const QString &text)
{
    if (isDeleteConfirmationText(text)) {
        debugLog(QStringLiteral("NOW SUBMITTABLE"));
        submittable_ = true;
    }
    return submittable_;
}

AppDialog::AppDialog(QWidget *parent, bool dismissible) : QDialog(parent), dismissible_(dismissible) {}

// When the dialog is not dismissible the request is swallowed and it stays open.
void AppDialog::reject()
{
    // Escape and the close button come here; the buttons close with done() directly.
    if (dismissible_)
        QDialog::reject();
}

void AppDialog::mousePressEvent(QMouseEvent *event)
{
    // A click on the dialog's empty area takes the focus away from a text field.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QDialog::mousePressEvent(event);
}

// Takes its arguments by value, because a coroutine's reference parameters could dangle once it
// suspends.
QCoro::Task<void> showInfo(QPointer<QWidget> context, QString text)
{
    if (!context)
        co_return;
    QCoro::Task<std::optional<QString>> dialog = showInfoDialog(context, text, ColorNotifier::shared());
    co_await std::move(dialog);
}

// Not a coroutine itself: it builds the dialog and returns the task of infoResultOf(), so the
// reference parameters are used only before it returns. A QCoro task starts running when it is
// called, so the dialog opens during this call.
QCoro::Task<std::optional<QString>> showInfoDialog(QWidget *context, const QString &message,
                                                   const ColorNotifier &colors, const QString &header)
{
    const QColor textColour = dialogTextColor(colors.isDark());
    AppDialog *dialog = makeDialog(context, true, header);
    dialog->layout()->addWidget(makeTitle(dialog, header, textColour));
    dialog->layout()->addWidget(makeMessage(dialog, message, true, nullptr));
    QHBoxLayout *row = addButtonRow(dialog);
    QPushButton *ok = makeTextButton(dialog, DialogKeys::okButton, AppLocalizations::current().ok(), textColour);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::yes); });
    row->addWidget(ok);
    return infoResultOf(dialog);
}

QCoro::Task<std::optional<QString>> showAcceptDialog(QWidget *context, const QString &message,
                                                     const ColorNotifier &colors)
{
    const QColor textColour = dialogTextColor(colors.isDark());
    const QString header = QStringLiteral("Info");
    // Not dismissible, so Escape and the close button have no effect and OK is the user's way out.
    AppDialog *dialog = makeDialog(context, false, header);
    dialog->layout()->addWidget(makeTitle(dialog, header, textColour));
    dialog->layout()->addWidget(makeMessage(dialog, message, true, nullptr));
    QHBoxLayout *row = addButtonRow(dialog);
    QPushButton *ok = makeTextButton(dialog, DialogKeys::okButton, AppLocalizations::current().ok(), textColour);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::yes); });
    row->addWidget(ok);
    return infoResultOf(dialog);
}

QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget *context, const QString &message,
                                                   const ColorNotifier &colors, const QString &header)
{
    const QColor textColour = dialogTextColor(colors.isDark());
    const AppLocalizations &texts = AppLocalizations::current();
    AppDialog *dialog = makeDialog(context, true, header);
    dialog->layout()->addWidget(makeTitle(dialog, header, textColour));
    // Placed without a scroll area and in the title's colour; the pointer to the local is read
    // only during the call.
    dialog->layout()->addWidget(makeMessage(dialog, message, false, &textColour));
    QHBoxLayout *row = addButtonRow(dialog);
    QPushButton *cancel = makeTextButton(dialog, DialogKeys::cancelButton, texts.cancel(), textColour);
    QPushButton *ok = makeTextButton(dialog, DialogKeys::okButton, texts.ok(), textColour);
    // Cancel closes with no, which gives the caller false; Escape gives no value instead.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::no); });
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::yes); });
    row->addWidget(cancel);
    row->addWidget(ok);
    return confirmResultOf(dialog);
}

QCoro::Task<std::optional<bool>> showTextFieldConfirmDialog(QWidget *context, const ColorNotifier &colors)
{
    const bool dark = colors.isDark();
    const AppLocalizations &texts = AppLocalizations::current();
    AppDialog *dialog = makeDialog(context, true, texts.deleteAccount());
    auto *title = makeTitle(dialog, texts.enterDeleteToConfirm(), dialogTextColor(dark));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    // Smaller than the 20 px makeTitle() sets.
    font.setPixelSize(16);
    title->setFont(font);
    dialog->layout()->addWidget(title);

    auto *field = new QLineEdit(dialog);
    field->setObjectName(DialogKeys::confirmTextField);
    dialog->layout()->addWidget(field);

    QHBoxLayout *row = addButtonRow(dialog);
    QPushButton *abort = makeTextButton(dialog, DialogKeys::abortButton, texts.abort(), dialogTextColor(dark));
    QPushButton *remove =
        makeTextButton(dialog, DialogKeys::deleteAccountButton, texts.deleteAccount(), deleteActionColor(false, dark));
    // Starts disabled in the matching colour; the field's handler below enables it.
    remove->setEnabled(false);
    // Enter in the field must not press the first button.
    abort->setAutoDefault(false);
    remove->setAutoDefault(false);
    row->addWidget(abort);
    row->addWidget(remove);

    // The switch lives as long as the dialog.
    auto confirmation = std::make_shared<DeleteConfirmation>();
    // The handler holds a share of confirmation, which keeps the state alive after this function
    // returns; with remove as context the connection ends when the button is destroyed.
    QObject::connect(field, &QLineEdit::textChanged, remove, [remove, confirmation, dark](const QString &text) {
        const bool enabled = confirmation->textChanged(text);
        // The style sheet is rebuilt only when the state flips, not on each keystroke.
        if (enabled != remove->isEnabled()) {
            remove->setEnabled(enabled);
            remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 14px; }")
                                      .arg(colourCss(deleteActionColor(enabled, dark))));
        }
    });
    QObject::connect(abort, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::no); });
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog] { dialog->done(DialogCode::yes); });
    return confirmResultOf(dialog);
}

#include "dialogs.moc"
