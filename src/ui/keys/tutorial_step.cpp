/*
 * Builds one guide step as a vertical column of card, picture and divider, and recolours it when
 * the theme changes. The constructor creates the widgets and sets their texts and picture once;
 * applyColours then styles the card and its labels, first at the end of construction and again on
 * each ColorNotifier::changed signal. The text label is optional, so text_ stays null for a step
 * without text.
 */
#include "ui/keys/tutorial_step.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/keys/tutorial_steps.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/ui_assets.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TutorialStep::TutorialStep(int number, QString image, QString text, QWidget *parent) : QWidget(parent)
{
    ensureUiAssets();
    setObjectName(QStringLiteral("tutorialStep%1").arg(number));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("stepCard"));
    card_->setAttribute(Qt::WA_StyledBackground, true);
    auto *cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(10, 10, 10, 10);
    heading_ = new QLabel(AppLocalizations::current().step() + QLatin1Char(' ') + QString::number(number), card_);
    heading_->setObjectName(QStringLiteral("stepHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 26));
    cardColumn->addWidget(heading_);
    // Empty text creates no label, so textLine() returns null for such a step and the card holds
    // the heading alone.
    if (!text.isEmpty()) {
        text_ = new QLabel(text, card_);
        text_->setObjectName(QStringLiteral("stepText"));
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text_->setFont(themeFont(QStringLiteral("Manrope-Regular"), 16));
        cardColumn->addWidget(text_);
    }
    column->addWidget(card_);
    column->addSpacing(20);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("stepPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    // A picture that cannot be loaded gives a null pixmap: the path is logged and the label stays
    // blank, while the heading and text still show.
    const QPixmap pixmap(TutorialSteps::resourcePath(image));
    if (pixmap.isNull())
        debugLog(QStringLiteral("Missing guide picture ") + image);
    picture_->setPixmap(pixmap);
    column->addWidget(picture_);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("stepDivider"));
    divider->setFrameShape(QFrame::HLine);
    column->addSpacing(10);
    column->addWidget(divider);
    column->addSpacing(25);

    // Must follow the creation of card_ and heading_, which applyColours dereferences without a
    // check.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TutorialStep::applyColours);
}

void TutorialStep::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // HexArgb keeps the alpha channel, so a translucent theme colour stays translucent in the
    // style sheet; opaque white becomes #ffffffff.
    const QString text = colors.textColor().name(QColor::HexArgb);
    // In the standard mode the white card stands on a white page: a hairline keeps its edge visible.
    const QString edge = colors.isDark() ? QStringLiteral("transparent") : QStringLiteral("#E2E8F0");
    // The #stepCard selector keeps the border and radius on the card; bare declarations would also
    // apply to the labels inside it.
    card_->setStyleSheet(QStringLiteral("#stepCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb), edge));
    heading_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text));
    if (text_)
        text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.linkColor().name(QColor::HexArgb)));
}
