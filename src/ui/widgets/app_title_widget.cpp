/*
 * Builds a title row of a scaled logo beside two stacked lines and fills the second line from key
 * storage. The constructor creates the labels, colours them and then calls refresh(), which starts
 * a read whose answer or failure sets the profile line. Theme changes go through applyColours()
 * and leave the texts alone.
 */
#include "ui/widgets/app_title_widget.h"

#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/ui_assets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AppTitleWidget::AppTitleWidget(std::shared_ptr<MainState> mainState, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState))
{
    ensureUiAssets();
    setObjectName(QStringLiteral("appTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("appTitleLogo"));
    const QPixmap full(QStringLiteral(":/images/Logo.png"));
    // A missing resource gives a null pixmap, which cannot be scaled; the label then stays empty.
    // A logo of 1000 by 400 is shown at 50 by 20.
    if (!full.isNull())
        logo_->setPixmap(full.scaled(full.size() / kLogoDivisor, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(logo_);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    name_ = new QLabel(QStringLiteral("Tavolin "), this);
    name_->setObjectName(QStringLiteral("appTitleName"));
    QFont big = name_->font();
    big.setPixelSize(18);
    name_->setFont(big);
    profile_ = new QLabel(this);
    profile_->setObjectName(QStringLiteral("appTitleProfile"));
    QFont small = profile_->font();
    small.setPixelSize(10);
    profile_->setFont(small);
    profile_->hide(); // until a named profile is known
    column->addWidget(name_);
    column->addWidget(profile_);
    row->addLayout(column);
    row->addStretch(1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AppTitleWidget::applyColours);
    refresh();
}

void AppTitleWidget::refresh()
{
    runFor(
        this, mainState_->keyStorage.getSelectedProfile(),
        [this](const KeyStorage::Profile &profile) {
            // Both the profile and its name may be absent. The line is set or cleared on each
            // answer, so a name from an earlier read does not linger; a profile named Work shows
            // as (Work).
            if (profile && profile->profileName)
                profile_->setText(QStringLiteral(" (") + *profile->profileName + QLatin1Char(')'));
            else
                profile_->clear();
            // An empty second line would still take its height and push the name off the middle.
            profile_->setVisible(!profile_->text().isEmpty());
        },
        [this](const std::exception &) {
            profile_->clear();
            profile_->hide();
        });
}

void AppTitleWidget::applyColours()
{
    // The style sheet holds a fixed colour, so it is written again at each theme change; HexArgb
    // keeps the alpha.
    const QString colour = QStringLiteral("color: %1;").arg(ColorNotifier::shared().textColor().name(QColor::HexArgb));
    name_->setStyleSheet(colour);
    profile_->setStyleSheet(colour);
}
