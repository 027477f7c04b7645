/*
 * Draws two round theme buttons and keeps their check marks in step with the stored preference. A
 * click runs chooseTheme(), which writes the preference, switches the shared colours and then
 * reads the preference back to mark the cards; the notifier's change signal also makes the cards
 * repaint.
 */
#include "ui/profile/select_theme_form.h"

#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/widgets/shell_icons.h"
#include "ui/profile/setting_header.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0xFF16A34A);
}

ThemeCard::ThemeCard(const QString &label, const QString &theme, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent), theme_(theme), colour_(colour)
{
    setText(label);
    setObjectName(QStringLiteral("theme_") + theme);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // The empty qOverload picks the update() without arguments among its overloads.
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, qOverload<>(&QWidget::update));
}

void ThemeCard::setChosen(bool chosen)
{
    chosen_ = chosen;
    update();
}

void ThemeCard::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the size hint of 86 by 96 the centre is (43, 34): the chosen disc of radius 32 spans 2
    // to 66 vertically, and the label starts at 70.
    const QPointF centre(width() / 2.0, 34);
    if (chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(centre, 32, 32);
    }
    // Painted over the green disc, leaving a ring 7 wide.
    p.setBrush(colour_);
    p.setPen(QPen(colors.getContainerBorder(), 1));
    p.drawEllipse(centre, 25, 25);
    if (chosen_)
        ShellIcons::paint(p, ShellIcons::Kind::check, QRectF(centre.x() - 16, centre.y() - 16, 32, 32), kGreen);
    p.setPen(colors.textColor());
    p.setFont(themeFont(QStringLiteral("Manrope-Bold"), 14));
    p.drawText(QRectF(0, 70, width(), 24), Qt::AlignCenter, text());
}

SelectThemeForm::SelectThemeForm(std::shared_ptr<MainState> state, QWidget *parent)
    : QWidget(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("selectThemeForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingHeader(AppLocalizations::current().theme(), this));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(16);
    standard_ = new ThemeCard(QStringLiteral("VQ"), kStandard, Qt::white, this);
    dark_ = new ThemeCard(QStringLiteral("Dark"), kDark, QColor::fromRgba(kDarkCard), this);
    for (ThemeCard *card : {standard_, dark_}) {
        row->addWidget(card);
        connect(card, &QAbstractButton::clicked, this, [this, card] { chooseTheme(card->theme()); });
    }
    row->addStretch(1);
    column->addLayout(row);
    refresh();
}

ThemeCard *SelectThemeForm::card(const QString &theme) const
{
    // An unknown theme name gives null.
    return theme == kDark ? dark_ : theme == kStandard ? standard_ : nullptr;
}

void SelectThemeForm::chooseTheme(const QString &theme)
{
    // Has to come before refresh(), which takes the marks from the preferences, not from the
    // argument.
    state_->appPrefs.setTheme(theme);
    ColorNotifier::shared().setIsDark(theme == kDark);
    refresh();
}

void SelectThemeForm::refresh()
{
    chosen_ = state_->appPrefs.getTheme();
    // Compared one by one, so a stored value that is neither name leaves both cards unmarked.
    standard_->setChosen(chosen_ == kStandard);
    dark_->setChosen(chosen_ == kDark);
}
