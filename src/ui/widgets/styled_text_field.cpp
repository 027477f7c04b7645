/*
 * Wraps a line edit with a leading magnifier and a clear button laid over its right end. Typing is
 * reported through onChanged and the button through onClear, while changes made by code only
 * update the button. Icon and button colours are rebuilt when the theme changes.
 */
#include "ui/widgets/styled_text_field.h"

#include "core/velmora_size.h"
#include "ui/theme/color_notifier.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

QIcon magnifier(const QColor &color)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    return QIcon(pixmap);
}

} // namespace

StyledTextField::StyledTextField(std::function<void()> onClear, std::function<void(const QString &)> onChanged,
                                 QWidget *parent)
    : QWidget(parent), onClear_(std::move(onClear)), onChanged_(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("styledTextField"));
    // German in both languages, as the lists it searches are labelled.
    edit_->setPlaceholderText(QStringLiteral("Suchen..."));
    edit_->setMinimumHeight(40);
    row->addWidget(edit_);
    // A child of the edit outside any layout, so the code places it by hand.
    clear_ = new QToolButton(edit_);
    clear_->setObjectName(QStringLiteral("styledTextFieldClear"));
    clear_->setText(QStringLiteral("✕"));
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setVisible(false);
    // textChanged also fires for setText and clear(), so the button follows the content however it
    // changed.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        clear_->setVisible(!text.isEmpty());
        clear_->move(edit_->width() - clear_->sizeHint().width() - 6, (edit_->height() - clear_->sizeHint().height()) / 2);
    });
    // textEdited fires for user edits only, so setting the text from code doesn't call onChanged_.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (onChanged_)
            onChanged_(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        // clear() emits no textEdited, so the owner hears of this through onClear_ alone.
        edit_->clear();
        if (onClear_)
            onClear_();
    });
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &StyledTextField::applyColours);
    applyColours();
}

QSize StyledTextField::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // When the field is itself the window, halving its own width would make no sense, so the plain
    // hint stands.
    if (const QWidget *w = window(); w && w != this) {
        if (VelmoraSize::getFormFactor(w->size()) == ScreenType::Desktop)
            hint.setWidth(w->width() / 2);
    }
    return hint;
}

void StyledTextField::mousePressEvent(QMouseEvent *event)
{
    // A press beside the edit, but still on this widget, takes the keyboard focus away from it.
    edit_->clearFocus();
    QWidget::mousePressEvent(event);
}

void StyledTextField::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const auto actions = edit_->actions();
    // Removes the previous magnifier first; otherwise each theme change would add another icon.
    for (QAction *a : actions)
        edit_->removeAction(a);
    edit_->addAction(magnifier(colors.textColorGrey()), QLineEdit::LeadingPosition);
    // Keeps typed text from running under the clear button.
    edit_->setStyleSheet(QStringLiteral("QLineEdit { padding-right: 28px; }"));
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; }").arg(colors.textColorGrey().name()));
}
