/*
 * Computes colours, fonts, palettes and style sheets from one stored flag, dark or not. The colour
 * getters choose between two constants through pick(), and the palette, the style sheets and the
 * lists of text pairs are put together from those getters on each call, so nothing is cached.
 * setIsDark() stores the flag and emits changed(); receivers then ask again for what they use, as
 * a colour fetched earlier does not follow. A separate set of helpers measures contrast from
 * luminance, and is used to choose label colours as well as to rate pairs.
 */
#include "ui/theme/color_notifier.h"

#include "core/debug_log.h"
#include "core/pnl_format.h"
#include "l10n/app_localizations.h"

#include <QLocale>

#include <cmath>

namespace {

// The seed of the colour scheme and the accent of focus, selection and input borders.
constexpr QRgb kSeed = 0xFF0E6A8E;
constexpr QRgb kOverlay = 0xFF64748B;
// This pair has the same values as onboardBackgroundColor(), so an untagged item has the surface's
// colour. Nothing ties the two together: a change to one leaves the other as it is.
constexpr QRgb kUntaggedDark = 0xFF1E293B;
constexpr QRgb kUntaggedStandard = 0xFFF8F9FD;

// Style sheets read "#rrggbb" reliably; translucent colours go as rgba() with a 0-255 alpha.
QString css(const QColor &c)
{
    // For example the opaque 0xFF0E6A8E becomes #0e6a8e, while 0xDD0F172A becomes rgba(15, 23, 42,
    // 221).
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString css(QRgb rgba)
{
    // fromRgba() keeps the alpha byte; the QColor constructor taking a QRgb would drop it and make
    // every colour opaque.
    return css(QColor::fromRgba(rgba));
}

// One QPushButton style: the background in every state, the overlay while hovered or pressed.
QString buttonStyle(const QString &background, const QString &overlay, const QString &foreground = {})
{
    // With no foreground the colour declaration is left out, and the label takes its colour from
    // elsewhere, such as the application's sheet.
    const QString colour = foreground.isEmpty() ? QString() : QStringLiteral(" color: %1;").arg(foreground);
    // The order of the rules counts: focus and hover are equally specific, so for a focused button
    // under the mouse the later one wins and the overlay shows.
    return QStringLiteral("QPushButton { background-color: %1;%3 border: none; border-radius: 15px; padding: 6px 16px; }\n"
                          "QPushButton:focus, QPushButton:disabled { background-color: %1;%3 }\n"
                          "QPushButton:hover, QPushButton:pressed { background-color: %2;%3 }\n")
        .arg(background, overlay, colour);
}

} // namespace

// Turns a font name with its weight into the one family Manrope plus a QFont weight. Manrope-Bold
// and Manrope-Medium set theirs; another name starting with Manrope keeps the default weight; a
// name that does not start so is taken as a family of its own. The match is case-sensitive.
QFont themeFont(const QString &name, int pixelSize)
{
    QFont font(QStringLiteral("Manrope"));
    if (name == u"Manrope-Bold")
        font.setWeight(QFont::Bold);
    else if (name == u"Manrope-Medium")
        font.setWeight(QFont::Medium);
    else if (!name.startsWith(u"Manrope"))
        font.setFamily(name);
    // QFont accepts only positive pixel sizes; zero or less leaves the default size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

ColorNotifier::ColorNotifier(QObject *parent) : QObject(parent) {}

ColorNotifier::ColorNotifier(bool dark, QObject *parent) : QObject(parent), isDark_(dark) {}

ColorNotifier &ColorNotifier::shared()
{
    // Made on first use and never deleted. A static object would be destroyed at exit, perhaps
    // before widgets or other statics that still refer to it.
    static ColorNotifier *const instance = new ColorNotifier;
    return *instance;
}

void ColorNotifier::setIsDark(bool dark)
{
    // The flag is stored before the signal, because slots connected directly run inside the emit
    // and read the getters. A call with the value already set is not filtered out and makes every
    // receiver restyle again.
    isDark_ = dark;
    debugLog(QStringLiteral("Theme was set to ") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    emit changed();
}

QColor ColorNotifier::pick(QRgb dark, QRgb standard) const
{
    // Arguments are 0xAARRGGBB, the dark theme's first. Swapping them compiles and exchanges the
    // two themes.
    return QColor::fromRgba(isDark_ ? dark : standard);
}

QColor ColorNotifier::background() const { return pick(0xFF0F172A, 0xFFFFFFFF); }
QColor ColorNotifier::primaryColor() const { return pick(kSeed, kSeed); }
// The seed is too dark to read as link text on the dark background: links take a lighter cut of it there.
QColor ColorNotifier::linkColor() const { return pick(0xFF149ACF, kSeed); }
QColor ColorNotifier::secondaryColor() const { return pick(0xFFFFFFFF, 0xFF0056D2); }
QColor ColorNotifier::secondaryColorAccent1() const { return pick(0xB38EAA1D, 0xB38EAA1D); }
QColor ColorNotifier::messageTextColor() const { return pick(0xFFFFFFFF, 0xFF0F172A); }
QColor ColorNotifier::onboardBackgroundColor() const { return pick(0xFF1E293B, 0xFFF8F9FD); }
// Translucent in the dark theme, with alpha 221 of 255, and opaque in the light one. What is seen
// depends on the colour beneath, which is why contrastRatio() flattens the backdrop first.
QColor ColorNotifier::assetCardColor() const { return pick(0xDD0F172A, 0xFFFFFFFF); }
// The other way round from the card itself: opaque when dark, alpha 144 when light.
QColor ColorNotifier::assetCardColorAccent1() const { return pick(0xFF899DB4, 0x901E3054); }
QColor ColorNotifier::textColorGrey() const { return pick(0xFF94A3B8, 0xFF64748B); }
QColor ColorNotifier::textFieldHintText() const { return pick(0xFF7C92B1, 0xFF5F738F); }
QColor ColorNotifier::favoriteCardColor() const { return pick(0xCC0056D2, 0xFFB0D3FF); }
QColor ColorNotifier::favoriteStarColor() const { return pick(0xFFC7B212, 0xFFC7B212); }
QColor ColorNotifier::favoriteFlagColor() const { return pick(0xB25AA9FF, 0xE45AA9FF); }
QColor ColorNotifier::favoriteEyeColor() const { return pick(0xE8448004, 0x84A1E063); }
QColor ColorNotifier::floatingAction() const { return pick(0xFF1E293B, 0x69FFFFFF); }
QColor ColorNotifier::getContainerBorder() const { return pick(0xFF334155, 0xAB0A0A0A); }
QColor ColorNotifier::buttonBorder() const { return pick(0xFFFFFFFF, 0xFFEBEBEB); }
QColor ColorNotifier::sliderBackground() const { return pick(0x7B69717E, 0x76787F85); }
QColor ColorNotifier::chartAnnotation() const { return pick(0xFF0056D2, 0xFF0056D2); }
QColor ColorNotifier::menubarBackground() const { return pick(0xFF1E293B, 0xFF1E293B); }
QColor ColorNotifier::menubarTextColor() const { return pick(0xFFFFFFFF, 0xFFFFFFFF); }
// Profit and loss keep their hue; on the white background they are darker cuts, so figures stay legible.
QColor ColorNotifier::colorProfit() const { return pick(0xFF8EAA1D, 0xFF667A15); }
QColor ColorNotifier::colorLoss() const { return pick(0xFFEB7373, 0xFFDF2020); }
// The dark reds are lifted on the dark background, where they would otherwise sink into it.
QColor ColorNotifier::appRed() const { return pick(0xFFF45C63, 0xFF9B0A11); }
QColor ColorNotifier::error() const { return pick(0xFFFA5757, 0xFFA10505); }
QColor ColorNotifier::colorDanger() const { return pick(0xFFFF544A, 0xFFE30C0C); }
QColor ColorNotifier::textColor() const { return pick(0xFFFFFFFF, 0xFF0F172A); }
QColor ColorNotifier::untaggedColor() const { return pick(kUntaggedDark, kUntaggedStandard); }
// Lighter cuts of profit and loss on the dark theme's blue, darker ones on the light theme's.
QColor ColorNotifier::favoriteProfitColor() const { return pick(0xFFB8DB2A, 0xFF4D5C10); }
QColor ColorNotifier::favoriteLossColor() const { return pick(0xFFF5B9B9, 0xFFA71818); }
QColor ColorNotifier::controlBorder() const { return pick(0xFF94A3B8, 0xFF64748B); }
QColor ColorNotifier::successColor() const { return pick(0xFF22C55E, 0xFF15803D); }
QColor ColorNotifier::activeChipColor() const { return pick(0xFF15803D, 0xFF15803D); }
// Deep enough under white text in both themes.
QColor ColorNotifier::snackBarInfo() const { return pick(0xFF1565C0, 0xFF1565C0); }
QColor ColorNotifier::snackBarSuccess() const { return pick(0xFF007A3D, 0xFF007A3D); }
QColor ColorNotifier::snackBarError() const { return pick(0xFFC62828, 0xFFC62828); }

// ---- Legibility ----

namespace {

// Turns an 8-bit sRGB channel into linear light between 0 and 1, since stored values are not
// proportional to brightness. Very dark values use the straight segment: 10 is 0.039 and gives
// about 0.003. The rest use the power curve: 42 is 0.165 and gives about 0.023.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance, weighted by how strongly the eye responds to each primary. The weights add
// up to 1, so white gives 1 and black 0. Alpha is ignored, so translucent colours have to go
// through over() first.
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// A translucent colour as it shows over an opaque one.
QColor over(const QColor &top, const QColor &below)
{
    // Each channel is mixed by the top colour's alpha, and the result is opaque. With 0x901E3054
    // on white, a is 144/255 or about 0.565, so red becomes 30 * 0.565 + 255 * 0.435, about 128.
    // The alpha of the lower colour is not read, so it has to be opaque already.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)), float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white. Both colours have to
// be opaque.
double ratio(const QColor &a, const QColor &b)
{
    double l1 = luminance(a);
    double l2 = luminance(b);
    // The lighter one goes on top, so the order of the arguments does not matter and the result is
    // never below 1.
    if (l1 < l2)
        std::swap(l1, l2);
    return (l1 + 0.05) / (l2 + 0.05);
}

} // namespace

// Picks white or the dark text colour, whichever contrasts more, with white winning a tie. The
// result depends on the given background and not on the theme. A translucent one is judged as it
// looks on white: for 0x901E3054 white reaches about 3.5 and the dark colour about 5.1, so dark is
// returned.
QColor ColorNotifier::textOn(const QColor &background)
{
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor dark = QColor::fromRgba(0xFF0F172A);
    const QColor solid = background.alpha() == 255 ? background : over(background, white);
    return ratio(white, solid) >= ratio(dark, solid) ? white : dark;
}

// Flattens in two steps, backdrop onto page and then text onto that result, so both colours given
// to ratio() are opaque. In the dark theme, a card of 0xDD0F172A over 0xFF0F172A stays that same
// blue, and white text on it comes to about 17.9.
double ColorNotifier::contrastRatio(const QColor &text, const QColor &backdrop) const
{
    const QColor page = background();
    // over() needs an opaque lower colour. background() is opaque in both themes, so white serves
    // only as a fallback.
    const QColor behind = over(backdrop, page.alpha() == 255 ? page : QColor(Qt::white));
    return ratio(over(text, behind), behind);
}

QColor ColorNotifier::buttonLabelColor() const
{
    return pick(0xFF0F172A, 0xFFFFFFFF);
}

QColor ColorNotifier::disabledButtonLabelColor() const
{
    // Measured, not fixed: the dark theme's lighter grey gets the dark label, at about 7.0 against
    // 2.6 for white, and the light theme's grey gets white, at about 4.8 against 3.8.
    return textOn(textColorGrey());
}

// Each entry names a place and gives the foreground and then the backdrop, the order
// contrastRatio() expects. The colours are those of the current theme, so covering both takes one
// call in each.
QList<ColorNotifier::TextPair> ColorNotifier::controlPairs() const
{
    return {
        {QStringLiteral("check box on the background"), controlBorder(), background()},
        {QStringLiteral("check box on the surface"), controlBorder(), onboardBackgroundColor()},
        {QStringLiteral("check box on a card"), controlBorder(), assetCardColor()},
    };
}

// Lists text colours with the backdrops they stand on, in the layout of controlPairs(). Where no
// getter exists the fill is repeated by hand: the button label's backdrop is the pair used in
// getButtonStyle(), so a new fill has to be entered in both.
QList<ColorNotifier::TextPair> ColorNotifier::textPairs() const
{
    const QColor band1 = colorProfit();
    const QColor band2 = colorLoss();
    return {
        {QStringLiteral("text on the background"), textColor(), background()},
        {QStringLiteral("text on the surface"), textColor(), onboardBackgroundColor()},
        {QStringLiteral("text on a card"), textColor(), assetCardColor()},
        {QStringLiteral("grey text on the background"), textColorGrey(), background()},
        {QStringLiteral("grey text on the surface"), textColorGrey(), onboardBackgroundColor()},
        {QStringLiteral("grey text on a card"), textColorGrey(), assetCardColor()},
        {QStringLiteral("hint text in a field"), textFieldHintText(), background()},
        {QStringLiteral("message text"), messageTextColor(), background()},
        {QStringLiteral("app-bar action"), secondaryColor(), background()},
        {QStringLiteral("link on the background"), linkColor(), background()},
        {QStringLiteral("link on the surface"), linkColor(), onboardBackgroundColor()},
        {QStringLiteral("link on a card"), linkColor(), assetCardColor()},
        {QStringLiteral("label on the accent fill"), QColor(Qt::white), primaryColor()},
        {QStringLiteral("profit on the background"), colorProfit(), background()},
        {QStringLiteral("profit on a card"), colorProfit(), assetCardColor()},
        {QStringLiteral("loss on the background"), colorLoss(), background()},
        {QStringLiteral("loss on a card"), colorLoss(), assetCardColor()},
        {QStringLiteral("error line"), error(), background()},
        {QStringLiteral("error line on a card"), error(), assetCardColor()},
        {QStringLiteral("no-connection text on a card"), appRed(), assetCardColor()},
        {QStringLiteral("danger action on the background"), colorDanger(), background()},
        {QStringLiteral("label on the profit band"), textOn(band1), band1},
        {QStringLiteral("label on the loss band"), textOn(band2), band2},
        {QStringLiteral("settings section header"), textOn(assetCardColorAccent1()), assetCardColorAccent1(), true},
        {QStringLiteral("menu bar"), menubarTextColor(), menubarBackground()},
        {QStringLiteral("button label"), buttonLabelColor(), pick(0xFFFFFFFF, 0xFF0F172A)},
        {QStringLiteral("sell button label"), buttonLabelColor(), secondaryColor()},
        {QStringLiteral("favourite card text"), textColor(), favoriteCardColor()},
        {QStringLiteral("profit on a favourite card"), favoriteProfitColor(), favoriteCardColor()},
        {QStringLiteral("loss on a favourite card"), favoriteLossColor(), favoriteCardColor()},
        {QStringLiteral("profit on a ticker card"), colorProfit(), onboardBackgroundColor()},
        {QStringLiteral("loss on a ticker card"), colorLoss(), onboardBackgroundColor()},
        {QStringLiteral("grey text on a ticker card"), textColorGrey(), onboardBackgroundColor()},
        {QStringLiteral("success text on a card"), successColor(), assetCardColor()},
        {QStringLiteral("label on the active chip"), QColor(Qt::white), activeChipColor()},
        {QStringLiteral("info snackbar"), QColor(Qt::white), snackBarInfo()},
        {QStringLiteral("success snackbar"), QColor(Qt::white), snackBarSuccess()},
        {QStringLiteral("error snackbar"), QColor(Qt::white), snackBarError()},
        {QStringLiteral("label on a disabled button"), disabledButtonLabelColor(), textColorGrey()},
        {QStringLiteral("danger action in a dialog"), colorDanger(), onboardBackgroundColor()},
    };
}

// ---- Profit and loss ----

QString ColorNotifier::formatCurrency(double value) const { return PnlFormat::formatCurrency(value); }
// Wording and colour of a figure both rest on PnlFormat, the text here and the profit test in
// getPNLColor() and getPNLEuroColor() below.
QString ColorNotifier::formatPercent(double ratio) const { return PnlFormat::formatPercent(ratio); }
QString ColorNotifier::getPNLString(double ratio) const { return PnlFormat::pnlString(ratio); }
QString ColorNotifier::getPNLEuroString(double profit) const { return PnlFormat::pnlEuroString(profit); }

// Two colours only: whatever PnlFormat does not count as profit is shown as a loss, so where zero
// falls is decided there.
QColor ColorNotifier::getPNLColor(double ratio) const
{
    return PnlFormat::isProfitRatio(ratio) ? colorProfit() : colorLoss();
}

QColor ColorNotifier::getPNLEuroColor(double profit) const
{
    return PnlFormat::isProfitAmount(profit) ? colorProfit() : colorLoss();
}

QColor ColorNotifier::getChartPriceChangeColor(double change) const
{
    // Unlike in the two functions above, no change has its own colour: 0.5 gives profit, 0 the
    // menu bar's background and -0.5 loss.
    if (change > 0)
        return colorProfit();
    if (change == 0)
        return menubarBackground();
    return colorLoss(); // below zero or NaN
}

// Tags are compared exactly, case included, so Star or an empty tag gets the untagged colour.
QColor ColorNotifier::getColorForTag(const QString &tag) const
{
    if (tag == u"eye")
        return favoriteEyeColor();
    if (tag == u"flag")
        return favoriteFlagColor();
    if (tag == u"star")
        return favoriteStarColor();
    return untaggedColor();
}

// ---- Formats ----
// Patterns hold digits only, but the C locale keeps even the digits fixed whatever the user's language.

QString ColorNotifier::formatDate(const QDate &date) const { return QLocale::c().toString(date, dateFormat); }
// The date is written as the QDateTime holds it, in its own time zone; nothing is converted to
// local time first.
QString ColorNotifier::formatDate(const QDateTime &dateTime) const { return QLocale::c().toString(dateTime, dateFormat); }
QString ColorNotifier::formatTime(const QTime &time) const { return QLocale::c().toString(time, timeFormat); }
QString ColorNotifier::formatTime(const QDateTime &dateTime) const { return QLocale::c().toString(dateTime, timeFormat); }
QString ColorNotifier::formatTimeSeconds(const QTime &time) const
{
    return QLocale::c().toString(time, timeSecondsFormat);
}
QString ColorNotifier::formatTimeSeconds(const QDateTime &dateTime) const
{
    return QLocale::c().toString(dateTime, timeSecondsFormat);
}

// ---- Theme and styles ----

QString ColorNotifier::getButtonStyle() const
{
    // The label takes the text pair reversed, like the sell button's: legible on either background.
    return buttonStyle(css(pick(0xFFFFFFFF, 0xFF0F172A)), css(kOverlay), css(buttonLabelColor()));
}

QString ColorNotifier::getSellButtonStyle() const
{
    // The label colour is the one of getSellButtonTextStyle, the text pair reversed.
    return buttonStyle(css(secondaryColor()), css(kOverlay), css(buttonLabelColor()));
}

QString ColorNotifier::getDisabledButtonStyle() const
{
    const QString grey = css(textColorGrey());
    return buttonStyle(grey, grey, grey);
}

TextStyle ColorNotifier::getSellButtonTextStyle(const AppLocalizations &texts) const
{
    // The text is sized by its translation: up to four characters are drawn at 20 pixels, so Sell
    // gets the large size, and a longer word gets 12.
    const int size = texts.sell().size() <= 4 ? 20 : 12;
    return TextStyle{themeFont(QStringLiteral("Manrope-Bold"), size), pick(0xFF0F172A, 0xFFFFFFFF)};
}

QString ColorNotifier::getMenuStyle() const
{
    // Selected and disabled entries are given the resting colours explicitly, since the style
    // could otherwise draw its own highlight.
    const QString bg = css(menubarBackground());
    const QString fg = css(menubarTextColor());
    return QStringLiteral(
               "QMenuBar { background-color: %1; color: %2; padding: 0px; margin: 0px; border: none; border-radius: 0px; }\n"
               "QMenuBar::item, QMenuBar::item:selected, QMenuBar::item:pressed, QMenuBar::item:disabled "
               "{ background-color: %1; color: %2; border-radius: 0px; }\n"
               "QMenu { background-color: %1; color: %2; border: none; border-radius: 0px; }\n"
               "QMenu::item, QMenu::item:selected, QMenu::item:disabled { background-color: %1; color: %2; }\n")
        .arg(bg, fg);
}

QPalette ColorNotifier::seedPalette()
{
    // Qt has no seed algorithm of its own; the palette keeps the seed as accent on a light surface.
    QPalette p;
    const QColor seed = QColor::fromRgba(kSeed);
    const QColor text = QColor::fromRgba(0xFF0F172A);
    const QColor surface = QColor::fromRgba(0xFFF8F9FD);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, surface);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, seed);
        p.setColor(group, QPalette::Highlight, seed);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, seed);
        p.setColor(group, QPalette::PlaceholderText, QColor::fromRgba(0xFF64748B));
        p.setColor(group, QPalette::ToolTipBase, surface);
        p.setColor(group, QPalette::ToolTipText, text);
    }
    return p;
}

QPalette ColorNotifier::buildPalette() const
{
    // The loop writes every role that seedPalette() sets, so none of the seed palette's own
    // colours survive here; a role added there but not here would.
    QPalette p = seedPalette();
    const QColor text = textColor();
    const QColor surface = onboardBackgroundColor();
    const QColor seed = QColor::fromRgba(kSeed);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, surface); // the canvas
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, background());
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::BrightText, text);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::PlaceholderText, text);
        p.setColor(group, QPalette::Highlight, seed);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, secondaryColor());
        p.setColor(group, QPalette::ToolTipBase, surface);
        p.setColor(group, QPalette::ToolTipText, text);
    }
    // Has to follow the loop, which writes the Disabled group too and would undo these greys.
    p.setColor(QPalette::Disabled, QPalette::Text, textColorGrey());
    p.setColor(QPalette::Disabled, QPalette::WindowText, textColorGrey());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, textColorGrey());
    return p;
}

QString ColorNotifier::buildStyleSheet() const
{
    // Colours are turned into text once. Each block below fills its own placeholders before it is
    // appended, so numbering starts again at %1 in every block.
    const QString text = css(textColor());
    const QString surface = css(onboardBackgroundColor());
    const QString seed = css(kSeed);
    QString s;
    // Text buttons (flat), filled buttons (the default) and outlined buttons.
    s += QStringLiteral("QPushButton { background-color: %1; color: %2; }\n"
                        "QPushButton[flat=\"true\"] { background-color: transparent; color: %2; border: none; }\n"
                        "QPushButton[outlined=\"true\"] { background-color: transparent; color: %3; border: 1px solid %3; "
                        "border-radius: 15px; padding: 6px 16px; }\n")
             .arg(surface, text, css(assetCardColor()));
    // Dialogs, drop-down lists and the date picker sit on the surface colour.
    s += QStringLiteral("QDialog { background-color: %1; }\n"
                        "QComboBox QAbstractItemView { background-color: %1; color: %2; "
                        "selection-background-color: %3; }\n"
                        "QCalendarWidget QWidget { background-color: %1; color: %2; }\n"
                        "QCalendarWidget QAbstractItemView { background-color: %1; color: %2; "
                        "selection-background-color: %1; selection-color: %2; }\n"
                        "QCalendarWidget QToolButton { color: %2; }\n")
             .arg(surface, text, seed);
    // App bars.
    s += QStringLiteral("QToolBar { color: %1; }\nQToolBar QToolButton { color: %2; }\n")
             .arg(css(background()), css(secondaryColor()));
    // Progress bars.
    s += QStringLiteral("QProgressBar::chunk { background-color: %1; }\n").arg(css(secondaryColor()));
    // Input fields: outlined with radius 15 in the seed colour; selection in the seed colour.
    s += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox { color: %1; "
                        "background-color: transparent; border: 1px solid %2; border-radius: 15px; padding: 4px 10px; "
                        "selection-background-color: %2; selection-color: #ffffff; }\n"
                        "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus "
                        "{ border: 1px solid %2; }\n")
             .arg(text, seed);
    // Check boxes: the style's own outline is a faint shade of the surface, hard to find on either
    // background; the box takes the control outline, and when checked the accent with a white tick.
    s += QStringLiteral("QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid %1; border-radius: 4px; "
                        "background-color: transparent; }\n"
                        "QCheckBox::indicator:checked { background-color: %2; border-color: %2; "
                        "image: url(:/images/check_mark.svg); }\n"
                        "QCheckBox::indicator:focus { border-color: %2; }\n")
             .arg(css(controlBorder()), css(linkColor()));
    // Scrollbars: the thumb in the text colour.
    s += QStringLiteral("QScrollBar::handle { background-color: %1; border-radius: 3px; min-height: 20px; min-width: 20px; }\n")
             .arg(text);
    // Dividers are invisible.
    s += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: transparent; background: transparent; }\n");
    s += getMenuStyle();
    return s;
}

// Built anew from the current flag on each call and not kept: applyTheme() has it called once at
// the start and again on each change.
AppTheme ColorNotifier::getTheme() const
{
    debugLog(QStringLiteral("Theme is fetched: (Dark: ") + (isDark_ ? QStringLiteral("true") : QStringLiteral("false"))
             + u')');
    return AppTheme{buildPalette(), themeFont(QStringLiteral("Manrope-Medium")), buildStyleSheet()};
}

// Independent of the flag: the light seed palette and no style sheet, in either theme.
AppTheme ColorNotifier::getFeedbackTheme() const
{
    return AppTheme{seedPalette(), themeFont(QStringLiteral("Manrope-Medium")), QString()};
}
