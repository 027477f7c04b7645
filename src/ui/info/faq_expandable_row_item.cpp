/*
 * Shows a question line with its answer and a divider below, and keeps one flag for whether the
 * answer is open. A left click or a direct call goes through toggle(), which flips the flag and
 * calls refresh(). A theme change calls refresh() too, so arrow, colours and visibility are always
 * set together from the flag and the current theme.
 */
#include "ui/info/faq_expandable_row_item.h"

#include "ui/widgets/shell_icons.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

FaqExpandableRowItem::FaqExpandableRowItem(const QString &question, const QString &answer, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("faqRow"));
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    arrow_ = new QLabel(this);
    arrow_->setFixedSize(24, 24);
    line->addWidget(arrow_);
    question_ = new QLabel(question, this);
    question_->setObjectName(QStringLiteral("faqQuestion"));
    question_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 16));
    question_->setWordWrap(true);
    line->addWidget(question_, 1);
    column->addLayout(line);
    answer_ = new QLabel(answer, this);
    answer_->setObjectName(QStringLiteral("faqAnswer"));
    answer_->setWordWrap(true);
    answer_->setFont(themeFont(QStringLiteral("Manrope-Medium"), 15));
    // The left indent moves the answer past the 24-pixel arrow, towards the text of the question.
    answer_->setContentsMargins(32, 0, 0, 4);
    column->addWidget(answer_);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFixedHeight(1);
    column->addWidget(divider_);
    // Comes last because it touches every label and the divider. It also hides the answer
    // explicitly; otherwise showing the row would show the answer with it.
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &FaqExpandableRowItem::refresh);
}

void FaqExpandableRowItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The release reaches the row even when the pointer has left it, so sliding off before letting
    // go cancels the click. The area includes an open answer, so a click there closes it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    QWidget::mouseReleaseEvent(event);
}

void FaqExpandableRowItem::toggle()
{
    expanded_ = !expanded_;
    refresh();
}

void FaqExpandableRowItem::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QColor text = colors.textColor();
    arrow_->setPixmap(ShellIcons::icon(expanded_ ? ShellIcons::Kind::chevronDown : ShellIcons::Kind::chevronRight, text)
                          .pixmap(24, 24));
    question_->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    answer_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColorGrey().name(QColor::HexArgb)));
    // A hidden label takes no room in the layout, so the row shrinks to the question and the
    // divider.
    answer_->setVisible(expanded_);
    divider_->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors.getContainerBorder().name(QColor::HexArgb)));
}
