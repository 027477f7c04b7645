/*
 * Lays out a fixed header band with title and search field above one expandable row for each entry
 * of a built-in table, all inside a scroll area. The constructor builds everything, then
 * applyColours() colours the page and the heading, and runs again on each ColorNotifier change.
 * The rows listen to that signal themselves, so the page does not recolour them. They open and
 * close without the page taking part.
 */
#include "ui/info/faq.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/shell_icons.h"
#include "ui/info/faq_expandable_row_item.h"
#include "ui/info/header_band.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Holds plain pointers to string literals, which live as long as the program; the constructor
// reads them as UTF-8 when it makes the rows.
struct Entry
{
    const char *question;
    const char *answer;
};
// The same in both languages.
const Entry kPopular[] = {
    {"Is Tavolin an exchange?",
     "No, we are not an exchange. We provide an exchange integration and provide an ExchangeAPI integration for certain exchanges."},
    {"What are the API keys used for?",
     "They are used for signing messages on your local device (your phone) and then submitting it to your exchange which you have set up."},
};
} // namespace

Faq::Faq(Navigator *navigator, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Faq"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(navigator, QString(), false, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("faqScroll"));
    // Lets the body follow the width of the view, so that long questions and answers wrap instead
    // of running out sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("faqBody"));
    auto *bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(8);

    auto *band = new HeaderBand(body_);
    band->setFixedHeight(kHeaderHeight);
    auto *bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one after the search field share the spare height, which keeps
    // title and field in the middle of the band.
    bandColumn->addStretch(1);
    auto *title = new QLabel(QStringLiteral("FAQ"), band);
    title->setObjectName(QStringLiteral("faqTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(themeFont(QStringLiteral("Manrope-Bold"), 34));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    bandColumn->addWidget(title);
    search_ = new QLineEdit(band);
    search_->setObjectName(QStringLiteral("faqSearch"));
    search_->setPlaceholderText(QStringLiteral("Search..."));
    search_->setMaximumWidth(520);
    search_->setMinimumHeight(40);
    search_->addAction(ShellIcons::icon(ShellIcons::Kind::search, QColor(0xFF64748B)), QLineEdit::LeadingPosition);
    // The colours are fixed and do not follow the theme. The radius of 20 is half the minimum
    // height of 40, which makes the ends round.
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #0F172A; border: none; border-radius: 20px; padding: 0 12px; }"));
    bandColumn->addWidget(search_, 0, Qt::AlignHCenter);
    bandColumn->addStretch(1);
    bodyColumn->addWidget(band);

    heading_ = new QLabel(AppLocalizations::current().popularQuestions(), body_);
    heading_->setObjectName(QStringLiteral("faqHeading"));
    heading_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
    heading_->setContentsMargins(16, 12, 16, 4);
    bodyColumn->addWidget(heading_);
    // A new entry in kPopular is enough to get another row. The rows must be descendants of body_,
    // because rows() finds them there.
    for (const Entry &entry : kPopular)
        bodyColumn->addWidget(new FaqExpandableRowItem(QString::fromUtf8(entry.question), QString::fromUtf8(entry.answer), body_));
    bodyColumn->addStretch(1);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    // Needs the scroll area and the heading to exist already, as both are used unchecked.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Faq::applyColours);
}

QList<FaqExpandableRowItem *> Faq::rows() const
{
    // Searches the widget tree on each call instead of keeping a list; the rows still belong to
    // body_, so the caller must not delete them.
    return body_->findChildren<FaqExpandableRowItem *>();
}

void Faq::mousePressEvent(QMouseEvent *event)
{
    // A press that no child accepts travels up to the page, so a click beside the search field
    // ends typing there.
    search_->clearFocus();
    QWidget::mousePressEvent(event);
}

void Faq::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    findChild<QScrollArea *>(QStringLiteral("faqScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QWidget#faqBody { background: %1; border: none; }").arg(bg));
    // Set on the label itself, so the rule needs no selector and leaves the white title in the
    // band alone.
    heading_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name(QColor::HexArgb)));
}
