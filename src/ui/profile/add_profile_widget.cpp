/*
 * Stacks a name field, an error label and a button, and lets ProfileRules judge the name on two
 * separate paths. Losing the focus runs checkName(), which records the verdict in valid_ and
 * updates the error and the button's look. A press runs addProfile(), which judges the current
 * text afresh, hands a valid name to the storage, and in the callback calls onAdded_ and empties
 * the field.
 */
#include "ui/profile/add_profile_widget.h"

#include "l10n/app_localizations.h"
#include "ui/kit/run_for.h"
#include "ui/profile/profile_rules.h"
#include "ui/theme/color_notifier.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddProfileWidget::AddProfileWidget(KeyStorage storage, std::function<void()> onAdded, QWidget *parent)
    : QFrame(parent), storage_(std::move(storage)), onAdded_(std::move(onAdded))
{
    setObjectName(QStringLiteral("addProfileWidget"));
    setMinimumWidth(280);
    setMaximumWidth(360);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    name_ = new QLineEdit(this);
    name_->setObjectName(kNameField);
    name_->setPlaceholderText(texts.profileName());
    name_->setMinimumHeight(36);
    // Lets this card see the field's FocusOut event without a subclass of QLineEdit.
    name_->installEventFilter(this);
    column->addWidget(name_);
    error_ = new QLabel(this);
    error_->setObjectName(kError);
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    add_ = new QPushButton(texts.addProfile(), this);
    add_->setObjectName(kAddButton);
    add_->setMinimumHeight(38);
    add_->setCursor(Qt::PointingHandCursor);
    connect(add_, &QPushButton::clicked, this, &AddProfileWidget::addProfile);
    column->addWidget(add_);
    // Has to come after error_ and add_ are made, because it styles both. valid_ is still false
    // here, so the button starts in the disabled look while no error is shown.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AddProfileWidget::applyColours);
}

bool AddProfileWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == name_ && event->type() == QEvent::FocusOut)
        checkName();
    // The event is only observed: it goes on to the field, which needs it for its own focus
    // handling.
    return QFrame::eventFilter(watched, event);
}

void AddProfileWidget::mousePressEvent(QMouseEvent *event)
{
    // A tap beside the field takes the focus from it, which checks the name.
    name_->clearFocus();
    QFrame::mousePressEvent(event);
}

void AddProfileWidget::checkName()
{
    const std::optional<QString> error =
        ProfileRules::getErrorString(ProfileRules::candidateName(name_->text()), AppLocalizations::current());
    // Set before applyColours() is called, since that picks the button's style from it.
    valid_ = !error;
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    applyColours();
}

void AddProfileWidget::addProfile()
{
    // Goes through the same candidateName() as the check, so the text that was judged is the text
    // that is stored.
    const QString candidate = ProfileRules::candidateName(name_->text());
    // valid_ is not used here because it dates from the last loss of focus and the text may have
    // changed since.
    if (ProfileRules::getErrorString(candidate, AppLocalizations::current()))
        return;
    runFor(this, storage_.addProfile(candidate), [this] {
        // Calling an empty std::function would throw, and the field would then not be cleared.
        if (onAdded_)
            onAdded_();
        name_->clear();
    });
}

void AddProfileWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // One arg() call fills all four places in a single pass, and %2, the border colour, serves
    // both the card and the field.
    setStyleSheet(QStringLiteral("AddProfileWidget { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QLineEdit { color: %3; background: %4; border: 1px solid %2; border-radius: 8px; padding: 0 8px; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb),
                           colors.textColor().name(QColor::HexArgb), colors.background().name(QColor::HexArgb)));
    error_->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;").arg(colors.error().name(QColor::HexArgb)));
    // The disabled look keeps its label readable: the button still takes presses.
    add_->setStyleSheet(valid_ ? colors.getButtonStyle()
                               : colors.getDisabledButtonStyle() + QStringLiteral(" QPushButton { color: white; }"));
}
