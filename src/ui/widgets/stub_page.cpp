/*
 * Lays out a page with an app bar on top and a notice centred below it, and recolours its
 * background and title whenever ColorNotifier reports a change.
 */
#include "ui/widgets/stub_page.h"

#include "ui/nav/navigator.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/not_implemented_widget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

StubPage::StubPage(const QString &className, const QString &title, std::shared_ptr<MainState> state,
                   Navigator *navigator, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(className);
    // Without this a child widget doesn't paint the palette's Window colour that applyColours
    // sets.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new PushedPageBar(navigator, title, false, this, 20);
    title_ = bar->titleLabel();
    column->addWidget(bar);
    // Stretches of 1 above and 2 below put a third of the free height over the notice.
    column->addStretch(1);
    auto *notice = new NotImplementedWidget(std::move(state), nullptr, this);
    notice->setMaximumWidth(520);
    column->addWidget(notice, 0, Qt::AlignHCenter);
    column->addStretch(2);
    // Needs title_, so it runs after the bar is built.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &StubPage::applyColours);
}

void StubPage::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name(QColor::HexArgb)));
}
