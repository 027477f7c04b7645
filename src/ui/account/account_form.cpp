/*
 * Builds the widgets of the account screens and colours them by role. Each builder stores a role
 * text in a dynamic property of the widget, and styleOne picks the style sheet from that role.
 * When the theme changes, applyColours walks the widget tree and styles everything that carries a
 * role again, so no screen has to keep a list of its pieces. A new kind of piece needs both a role
 * and a branch in styleOne.
 */
#include "ui/account/account_form.h"

#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_glossy_container.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace AccountForm {

namespace {
const char *kRole = "accountRole";

// Writes the colour as #AARRGGBB, which Qt style sheets understand, so transparency survives:
// half-transparent black becomes #80000000.
QString css(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// A widget with no role or an unknown one is left as it is, because an unset property reads as an
// empty text and matches no branch.
void styleOne(QWidget *w, const ColorNotifier &colors)
{
    const QString role = w->property(kRole).toString();
    if (role == u"field") {
        w->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 8px; padding: 8px 10px; }"
                                        "QLineEdit:focus { border: 1px solid %4; }")
                             .arg(css(colors.background()), css(colors.textColor()), css(colors.getContainerBorder()),
                                  css(colors.primaryColor())));
    } else if (role == u"error") {
        w->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors.error())));
    } else if (role == u"link") {
        w->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                        " font-weight: bold; padding: 2px; text-align: left; }"
                                        "QPushButton:hover { text-decoration: underline; }")
                             .arg(css(colors.linkColor())));
    } else if (role == u"text") {
        w->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colors.textColor())));
    } else if (role == u"page") {
        // The selector names the scroll area and, through two child steps, its viewport and the
        // inner widget. Without the last one the inner widget could cover the page with a
        // background of its own.
        w->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                             .arg(css(colors.background())));
    }
}
} // namespace

QWidget *page(QWidget *content, QWidget *owner)
{
    auto *scroll = new QScrollArea(owner);
    scroll->setProperty(kRole, QStringLiteral("page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(0);
    // Works with the stretch of 2 at the end of the column: spare height is split one part above
    // and two below, so the form sits a little above the middle. With 300 spare pixels, that is
    // 100 above and 200 below.
    column->addStretch(1);
    column->addWidget(banner(inner), 0, Qt::AlignHCenter);

    content->setMaximumWidth(kFormWidth);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *glossy = new AppGlossyContainer({content}, inner);
    // Leaves 40 pixels on either side of the widest form: 420 + 80 = 500.
    glossy->setMaximumWidth(kFormWidth + 2 * 40);
    // The panel takes the row's width, up to its maximum, centred; its height follows what it holds at
    // that width (wrapped lines included), so nothing of the form is ever cut.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    glossy->setSizePolicy(policy);
    auto *row = new QHBoxLayout;
    // The two spacers have stretch 0 and the panel 1, so they receive width only once the panel
    // has reached its maximum, and then they centre it.
    row->addStretch(0);
    row->addWidget(glossy, 1);
    row->addStretch(0);
    column->addLayout(row);
    column->addStretch(2);
    scroll->setWidget(inner);
    styleOne(scroll, ColorNotifier::shared());
    return scroll;
}

QLabel *banner(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("appBanner"));
    const QPixmap logo(QStringLiteral(":/images/Logo.png"));
    // The height is worked out once, from the window as it is now; a later resize does not rescale
    // the banner. A window 800 high gives 100, one of 1000 gives 125 and is cut to 110, and one of
    // 320 gives 40, which is raised to 48 below. Without a parent it is 110.
    const QWidget *top = parent ? parent->window() : nullptr;
    const int height = qMin(top && top->height() > 0 ? top->height() / 8 : 110, 110);
    if (!logo.isNull())
        label->setPixmap(logo.scaledToHeight(qMax(48, height), Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLineEdit *textField(const QString &hint, const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // The role has to be set before styleOne is called, since that reads it to choose the style.
    field->setProperty(kRole, QStringLiteral("field"));
    field->setMinimumWidth(280);
    styleOne(field, ColorNotifier::shared());
    return field;
}

QLabel *errorLine(const QString &objectName, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setProperty(kRole, QStringLiteral("error"));
    line->setWordWrap(true);
    line->setVisible(false);
    styleOne(line, ColorNotifier::shared());
    return line;
}

// An empty text hides the line, so the layout gives its space back to the form; any other text
// shows it.
void setError(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QPushButton *linkButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty(kRole, QStringLiteral("link"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    styleOne(button, ColorNotifier::shared());
    return button;
}

QLabel *title(const QString &text, QWidget *parent)
{
    // Built on plain(), so the title carries the "text" role and follows the theme. That role's
    // style sheet sets colours only, which lets the font set below survive every recolouring.
    auto *label = plain(text, parent);
    label->setFont(themeFont(QStringLiteral("Manrope-Bold"), 24));
    return label;
}

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty(kRole, QStringLiteral("text"));
    label->setWordWrap(true);
    styleOne(label, ColorNotifier::shared());
    return label;
}

void applyColours(QWidget *root)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // Styled separately because findChildren returns the descendants at every depth, but not root
    // itself.
    styleOne(root, colors);
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->property(kRole).isValid())
            styleOne(w, colors);
    }
}

} // namespace AccountForm
