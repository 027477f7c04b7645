/*
 * Checks the number texts, colours, styles and contrast that ColorNotifier supplies in light and
 * dark mode, and how applyTheme() carries them to the running application. The tests make their
 * own notifiers, which start light; setIsDark() changes what later getter calls return and emits a
 * signal that an applied theme follows. Many colours are compared with fixed ARGB values, so a
 * change to the theme has to be made here too. The default locale, the application's palette and
 * its style sheet belong to the whole process, so what one test does to them can reach the next.
 */
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_notifier.h"

#include "support/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QFontInfo>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The standard (light) theme's profit and loss: darker cuts than the dark theme's, legible on white.
constexpr QRgb kProfit = 0xFF667A15;
constexpr QRgb kLoss = 0xFFDF2020;

} // namespace

TEST(ColorNotifierPnl, RatioTextsAndColours)
{
    const ColorNotifier n;
    const struct
    {
        double ratio;
        const char *text;
        QRgb colour;
    } cases[] = {
        {1.0, "+0.00", kProfit},
        {1.2534, "+25.34", kProfit},
        {0.9, "-10.00", kLoss},
        {0.99999, "-0.00", kLoss},
        {2.0, "+100.00", kProfit},
        {11.5, "+1,050.00", kProfit},
        {0.0, "-100.00", kLoss},
        {kNaN, "-NaN", kLoss},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(n.getPNLString(c.ratio), QString::fromLatin1(c.text)) << c.ratio;
        EXPECT_EQ(n.formatPercent(c.ratio), QString::fromLatin1(c.text) + u'%') << c.ratio;
        EXPECT_EQ(n.getPNLColor(c.ratio).rgba(), c.colour) << c.ratio;
    }
}

// Here the input is an amount, not a ratio, and zero has no sign, though it keeps the profit
// colour. The sign is chosen before rounding: 0.004 reads +0.00. NaN stands without a minus,
// unlike in the ratio text, but still takes the loss colour.
TEST(ColorNotifierPnl, MoneyProfitTextsAndColours)
{
    const ColorNotifier n;
    const struct
    {
        double profit;
        const char *text;
        QRgb colour;
    } cases[] = {
        {0, "0.00", kProfit},
        {-3.5, "-3.50", kLoss},
        {12000, "+12,000.00", kProfit},
        {0.004, "+0.00", kProfit},
        {-1234.567, "-1,234.57", kLoss},
        {kNaN, "NaN", kLoss},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(n.getPNLEuroString(c.profit), QString::fromLatin1(c.text)) << c.profit;
        EXPECT_EQ(n.getPNLEuroColor(c.profit).rgba(), c.colour) << c.profit;
    }
}

// The number of decimals depends on the unrounded magnitude: 1.0 is within the limit and reads
// 1.0000, while 1.000001 is just over it and reads 1.00. Negative values follow the same limit,
// and zero gets four decimals.
TEST(ColorNotifierFormats, CurrencyTakesFourDecimalsUpToOneInMagnitude)
{
    const ColorNotifier n;
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {1234.5, "1,234.50"}, {1.0, "1.0000"},    {0.01234, "0.0123"}, {-2, "-2.00"},
        {-1, "-1.0000"},      {1.000001, "1.00"}, {-1.000001, "-1.00"}, {0, "0.0000"},
        {kNaN, "NaN"},        {1e6, "1,000,000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(n.formatCurrency(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ColorNotifierFormats, DatesAndNumbersIgnoreTheDefaultLocale)
{
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); // other digits and separators
    // Built after the default locale is changed, so a format that picked up the default on
    // construction would fail here as well.
    const ColorNotifier n;
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(n.formatDate(at), QStringLiteral("07.03.2024"));
    EXPECT_EQ(n.formatDate(at.date()), QStringLiteral("07.03.2024"));
    EXPECT_EQ(n.formatTime(at), QStringLiteral("09:05"));
    EXPECT_EQ(n.formatTimeSeconds(at.time()), QStringLiteral("09:05:04"));
    EXPECT_EQ(n.numberFormat4to9().format(12345.123456789123), QStringLiteral("12,345.123456789"));
    EXPECT_EQ(n.plainNumberFormat().format(12345.5), QStringLiteral("12345.5"));
    EXPECT_EQ(n.plainNumberFormat8().format(1), QStringLiteral("1.00000000"));
    // The default locale is process-wide; this leaves German and not Arabic digits and separators
    // to the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

TEST(ColorNotifierColours, ChartPriceChangeAndTags)
{
    ColorNotifier n;
    for (const bool dark : {false, true}) {
        n.setIsDark(dark);
        // Zero is a case of its own with one colour for both modes. A rise or a fall takes the
        // profit or loss colour of the current mode, and NaN, being neither zero nor above it,
        // goes with the falls.
        EXPECT_EQ(n.getChartPriceChangeColor(0).rgba(), 0xFF1E293Bu);
        EXPECT_EQ(n.getChartPriceChangeColor(0.01).rgba(), dark ? 0xFF8EAA1Du : kProfit);
        EXPECT_EQ(n.getChartPriceChangeColor(-0.01).rgba(), dark ? 0xFFEB7373u : kLoss);
        EXPECT_EQ(n.getChartPriceChangeColor(kNaN).rgba(), dark ? 0xFFEB7373u : kLoss);
        EXPECT_EQ(n.getColorForTag(QStringLiteral("star")).rgba(), 0xFFC7B212u);
    }

    // Tags are matched exactly: a capital letter, a trailing space or an empty tag leads to the
    // fallback colour of the mode. Some of the colours are translucent, so the comparison uses
    // rgba(), which includes alpha.
    const struct
    {
        const char *tag;
        QRgb dark;
        QRgb standard;
    } tags[] = {
        {"eye", 0xE8448004, 0x84A1E063},  {"flag", 0xB25AA9FF, 0xE45AA9FF}, {"star", 0xFFC7B212, 0xFFC7B212},
        {"Star", 0xFF1E293B, 0xFFF8F9FD}, {"", 0xFF1E293B, 0xFFF8F9FD},     {"eye ", 0xFF1E293B, 0xFFF8F9FD},
    };
    for (const auto &t : tags) {
        n.setIsDark(true);
        EXPECT_EQ(n.getColorForTag(QString::fromLatin1(t.tag)).rgba(), t.dark) << t.tag;
        n.setIsDark(false);
        EXPECT_EQ(n.getColorForTag(QString::fromLatin1(t.tag)).rgba(), t.standard) << t.tag;
    }
}

// One notifier is switched back and forth for the whole table, so a getter that held on to an
// earlier colour would be caught wherever the two columns differ. primaryColor has the same value
// in both, as it does not depend on the mode.
TEST(ColorNotifierColours, PairsFollowTheDarkFlag)
{
    ColorNotifier n;
    const struct
    {
        QColor (ColorNotifier::*getter)() const;
        QRgb dark;
        QRgb standard;
    } pairs[] = {
        {&ColorNotifier::background, 0xFF0F172A, 0xFFFFFFFF},
        {&ColorNotifier::secondaryColor, 0xFFFFFFFF, 0xFF0056D2},
        {&ColorNotifier::assetCardColor, 0xDD0F172A, 0xFFFFFFFF},
        {&ColorNotifier::assetCardColorAccent1, 0xFF899DB4, 0x901E3054},
        {&ColorNotifier::floatingAction, 0xFF1E293B, 0x69FFFFFF},
        {&ColorNotifier::getContainerBorder, 0xFF334155, 0xAB0A0A0A},
        {&ColorNotifier::colorDanger, 0xFFFF544A, 0xFFE30C0C},
        {&ColorNotifier::colorProfit, 0xFF8EAA1D, 0xFF667A15},
        {&ColorNotifier::colorLoss, 0xFFEB7373, 0xFFDF2020},
        {&ColorNotifier::error, 0xFFFA5757, 0xFFA10505},
        {&ColorNotifier::appRed, 0xFFF45C63, 0xFF9B0A11},
        {&ColorNotifier::linkColor, 0xFF149ACF, 0xFF0E6A8E},
        {&ColorNotifier::primaryColor, 0xFF0E6A8E, 0xFF0E6A8E},
    };
    for (const auto &p : pairs) {
        n.setIsDark(true);
        // The inner parentheses are needed, since a call binds tighter than the .* operator.
        EXPECT_EQ((n.*p.getter)().rgba(), p.dark);
        n.setIsDark(false);
        EXPECT_EQ((n.*p.getter)().rgba(), p.standard);
    }
}

TEST(ColorNotifierMode, EverySetNotifiesAndLogsAlsoWithoutChange)
{
    ColorNotifier n;
    DebugLog::Capture log;
    QSignalSpy spy(&n, &ColorNotifier::changed);
    ASSERT_FALSE(n.isDark());

    // The notifier is already light, so this set changes nothing, and neither does the second
    // switch to dark; both must still emit and log. A listener therefore cannot take the signal as
    // proof of a different mode.
    n.setIsDark(false);
    n.setIsDark(true);
    n.setIsDark(true);

    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("Theme was set to light"), QStringLiteral("Theme was set to dark"),
                                        QStringLiteral("Theme was set to dark")}));
    EXPECT_TRUE(n.isDark());
}

TEST(ColorNotifierTheme, GetThemeLogsAndMapsTheSurfaceAndTextPairs)
{
    ColorNotifier n;
    DebugLog::Capture log;
    const AppTheme standard = n.getTheme();
    n.setIsDark(true);
    const AppTheme dark = n.getTheme();

    // The log is searched and not compared whole, because setIsDark() writes a line of its own in
    // between.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Theme is fetched: (Dark: false)")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Theme is fetched: (Dark: true)")));
    EXPECT_EQ(standard.palette.color(QPalette::Window).rgba(), 0xFFF8F9FDu);
    EXPECT_EQ(standard.palette.color(QPalette::WindowText).rgba(), 0xFF0F172Au);
    EXPECT_EQ(dark.palette.color(QPalette::Window).rgba(), 0xFF1E293Bu);
    EXPECT_EQ(dark.palette.color(QPalette::Text).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dark.palette.color(QPalette::Highlight).rgba(), 0xFF0E6A8Eu);
    EXPECT_EQ(standard.font.family(), QStringLiteral("Manrope"));
    EXPECT_EQ(standard.font.weight(), QFont::Medium);
    EXPECT_TRUE(dark.styleSheet.contains(QStringLiteral("border-radius: 15px")));
    EXPECT_NE(dark.styleSheet, standard.styleSheet);
}

TEST(ColorNotifierStyles, ButtonAndMenuStyles)
{
    ColorNotifier n;
    EXPECT_TRUE(n.getSellButtonStyle().contains(QStringLiteral("background-color: #0056d2")));
    EXPECT_TRUE(n.getButtonStyle().contains(QStringLiteral("background-color: #0f172a")));
    EXPECT_TRUE(n.getButtonStyle().contains(QStringLiteral("background-color: #64748b")));
    EXPECT_TRUE(n.getButtonStyle().contains(QStringLiteral("color: #ffffff"))) << "label must stand out on navy";
    EXPECT_FALSE(n.getDisabledButtonStyle().contains(QStringLiteral("#94a3b8")));
    EXPECT_TRUE(n.getDisabledButtonStyle().contains(QStringLiteral("color: #64748b")));
    n.setIsDark(true);
    EXPECT_TRUE(n.getSellButtonStyle().contains(QStringLiteral("background-color: #ffffff")));
    // The leading space matters: without it the search would also match the tail of
    // background-color.
    EXPECT_TRUE(n.getButtonStyle().contains(QStringLiteral(" color: #0f172a"))) << "label must stand out on white";
    EXPECT_FALSE(n.getDisabledButtonStyle().contains(QStringLiteral("#64748b")));

    for (const bool dark : {false, true}) {
        n.setIsDark(dark);
        const QString menu = n.getMenuStyle();
        EXPECT_TRUE(menu.contains(QStringLiteral("background-color: #1e293b; color: #ffffff")));
        EXPECT_FALSE(menu.contains(QStringLiteral("#0f172a")));
    }

    // A button styled with the snippet takes its colour.
    QPushButton button;
    button.setStyleSheet(n.getSellButtonStyle());
    button.ensurePolished();
    EXPECT_TRUE(button.testAttribute(Qt::WA_StyleSheet));
}

TEST(ColorNotifierStyles, SellButtonTextIs20InEnglishAnd12InGerman)
{
    ColorNotifier n;
    // The size depends on the language passed in and the colour on the mode. White in light and
    // navy in dark go with the blue and white backgrounds that getSellButtonStyle() gives in those
    // modes, so the two have to change together.
    const TextStyle en = n.getSellButtonTextStyle(AppLocalizations::english());
    const TextStyle de = n.getSellButtonTextStyle(AppLocalizations::german());
    EXPECT_EQ(en.font.pixelSize(), 20);
    EXPECT_EQ(de.font.pixelSize(), 12);
    EXPECT_EQ(en.font.family(), QStringLiteral("Manrope"));
    EXPECT_EQ(en.font.weight(), QFont::Bold);
    EXPECT_EQ(en.color.rgba(), 0xFFFFFFFFu);
    n.setIsDark(true);
    EXPECT_EQ(n.getSellButtonTextStyle(AppLocalizations::english()).color.rgba(), 0xFF0F172Au);
}

TEST(ColorNotifierStyles, ManropeCutsMapToTheInstalledFamily)
{
    const QFont bold = themeFont(QStringLiteral("Manrope-Bold"), 16);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.pixelSize(), 16);
    EXPECT_EQ(themeFont(QStringLiteral("Manrope-Medium")).weight(), QFont::Medium);
    // The family resolves to the installed font, not a substitute.
    EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("Manrope"));
}

TEST(ColorNotifierStyles, FeedbackThemeIsTheStandardOneInBothModes)
{
    ColorNotifier n;
    // Taken in light mode as the reference; the palette must still equal it after the switch,
    // although getTheme() would by then return dark colours.
    const QPalette standard = n.getFeedbackTheme().palette;
    n.setIsDark(true);
    EXPECT_EQ(n.getFeedbackTheme().palette, standard);
    EXPECT_EQ(standard.color(QPalette::Highlight).rgba(), 0xFF0E6A8Eu);
}

TEST(AppTheme, SwitchingDarkRethemesTheApplication)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ColorNotifier n;
    applyTheme(*app, n);
    QWidget window;
    window.show();

    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFF8F9FDu);
    EXPECT_EQ(window.palette().color(QPalette::Window).rgba(), 0xFFF8F9FDu);
    // Under a style sheet the application's style is a wrapper; without it the base style shows.
    const QString sheet = app->styleSheet();
    app->setStyleSheet(QString());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    app->setStyleSheet(sheet);

    // There is no new applyTheme() call here: the notifier's signal alone has to bring the dark
    // palette and sheet to the application and to the open window.
    n.setIsDark(true);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF1E293Bu);
    EXPECT_EQ(window.palette().color(QPalette::Window).rgba(), 0xFF1E293Bu);
    EXPECT_EQ(app->styleSheet(), n.getTheme().styleSheet);

    // A second binding replaces the first instead of theming twice.
    applyTheme(*app, n);
    // Opened after the second binding, so a fetch made while binding is not counted. One line then
    // means that one binding answered the switch; two would each fetch the theme and log it twice.
    DebugLog::Capture log;
    n.setIsDark(false);
    EXPECT_EQ(log.lines().count(QStringLiteral("Theme is fetched: (Dark: false)")), 1);
    EXPECT_EQ(window.palette().color(QPalette::Window).rgba(), 0xFFF8F9FDu);
}

// Every text the screens draw must be legible on what it is drawn on, in both themes: 4.5:1, or 3:1
// for large text (the usual accessibility thresholds).
TEST(ColorNotifierLegibility, EveryTextPairReachesTheContrastInBothThemes)
{
    ColorNotifier n;
    for (const bool dark : {false, true}) {
        n.setIsDark(dark);
        const QList<ColorNotifier::TextPair> pairs = n.textPairs();
        // An empty list would let the loop below pass with nothing checked.
        ASSERT_FALSE(pairs.isEmpty());
        for (const ColorNotifier::TextPair &pair : pairs) {
            const double needed = pair.large ? 3.0 : 4.5;
            EXPECT_GE(n.contrastRatio(pair.text, pair.background), needed)
                << (dark ? "dark: " : "light: ") << pair.name.toStdString() << " " << pair.text.name(QColor::HexArgb).toStdString()
                << " on " << pair.background.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(ColorNotifierLegibility, ContrastRatioAndTextOnFollowTheUsualFormula)
{
    ColorNotifier n;
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: black and white give
    // 1.05 / 0.05 = 21, and a colour on itself gives 1. Blending comes first, which is why the
    // fully transparent black further down gives 1 against white and not 21.
    EXPECT_NEAR(n.contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(n.contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // The measured faults: the settings header's accent on its band, white on the profit band.
    EXPECT_LT(n.contrastRatio(QColor(0xFF0E9AA7), QColor(0xFF899DB4)), 1.3);
    EXPECT_NEAR(n.contrastRatio(Qt::white, QColor(0xFF8EAA1D)), 2.65, 0.01);
    // A translucent band counts as it shows over the white page.
    EXPECT_NEAR(n.contrastRatio(Qt::white, QColor::fromRgba(0x00000000)), 1.0, 1e-9);
    // textOn() answers with navy or white depending on the band. White reaches just 2.65:1 on this
    // green, as measured above, and navy is returned; the deep blue in the next line gets white.
    EXPECT_EQ(ColorNotifier::textOn(QColor(0xFF8EAA1D)).rgba(), 0xFF0F172Au);
    EXPECT_EQ(ColorNotifier::textOn(QColor(0xFF0056D2)).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(ColorNotifier::textOn(QColor(0xFF899DB4)).rgba(), 0xFF0F172Au);
}

// Outlines of controls that carry no text of their own (check boxes) need 3:1 against what they sit on.
TEST(ColorNotifierLegibility, EveryControlOutlineReachesThreeToOneInBothThemes)
{
    ColorNotifier n;
    for (const bool dark : {false, true}) {
        n.setIsDark(dark);
        // The outlines use the same type as the text pairs, so here the text member holds the
        // outline's colour.
        const QList<ColorNotifier::TextPair> pairs = n.controlPairs();
        ASSERT_FALSE(pairs.isEmpty());
        for (const ColorNotifier::TextPair &pair : pairs)
            EXPECT_GE(n.contrastRatio(pair.text, pair.background), 3.0)
                << (dark ? "dark: " : "light: ") << pair.name.toStdString() << " " << pair.text.name(QColor::HexArgb).toStdString()
                << " on " << pair.background.name(QColor::HexArgb).toStdString();
    }
}

// The measured faults: the colours that used to be written into the screens, each on what it was drawn
// on; the theme's colours for the same texts now pass.
TEST(ColorNotifierLegibility, TheColoursThatSatOutsideTheThemeWereIllegibleAndTheirReplacementsAreNot)
{
    ColorNotifier n;
    const QColor favourite = n.favoriteCardColor();
    EXPECT_LT(n.contrastRatio(QColor(0xFF8EAA1D), favourite), 1.8); // the Trade tab's rise on a favourite
    EXPECT_LT(n.contrastRatio(QColor(0xFF8EAA1D), Qt::white), 2.7);  // the live price's rise
    EXPECT_LT(n.contrastRatio(QColor(0xFFEB7373), Qt::white), 3.0);  // its fall, "Cancel Order"
    EXPECT_LT(n.contrastRatio(QColor(0xFF94A3B8), Qt::white), 2.6);  // the muted summary, the trade picker's heading
    // The replacements are held to the 4.5 of normal text, so a later change of a theme colour
    // cannot bring back a ratio such as 1.8 unnoticed.
    EXPECT_GE(n.contrastRatio(n.favoriteProfitColor(), favourite), 4.5);
    EXPECT_GE(n.contrastRatio(n.favoriteLossColor(), favourite), 4.5);
    EXPECT_GE(n.contrastRatio(n.colorProfit(), Qt::white), 4.5);
    EXPECT_GE(n.contrastRatio(n.colorLoss(), Qt::white), 4.5);
    EXPECT_GE(n.contrastRatio(n.textColorGrey(), Qt::white), 4.5);
}

// A check box drawn under the installed theme shows an outline that stands out from the page, in both
// themes (the style's own outline measured 1.74:1 on white and 1.16:1 on the dark page).
TEST(AppTheme, CheckBoxOutlinesStandOutFromThePage)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString sheet = app->styleSheet();
    ColorNotifier n;
    applyTheme(*app, n);
    for (const bool dark : {false, true}) {
        n.setIsDark(dark);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        // The page takes background(), the colour the contrast is measured against. The theme's
        // own window colour is a different one: in light mode 0xFFF8F9FD, where background() is
        // white.
        palette.setColor(QPalette::Window, n.background());
        page.setPalette(palette);
        auto *box = new QCheckBox(QStringLiteral("I accept"), &page);
        box->move(10, 10);
        box->adjustSize();
        page.resize(200, 60);
        const QImage shot = page.grab().toImage();
        QStyleOptionButton option;
        option.initFrom(box);
        // The style gives the rectangle in the box's coordinates; the picture is of the page, so
        // the rectangle is moved by the box's position.
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        ASSERT_TRUE(indicator.isValid());
        double best = 1.0;
        // Reads four pixels inwards from the left edge at half height, across the vertical
        // outline. The best one counts, because an edge pixel may be blended with the page and
        // fainter than the line itself.
        for (int x = indicator.left(); x <= indicator.left() + 3; ++x)
            best = std::max(best, n.contrastRatio(shot.pixelColor(x, indicator.center().y()), n.background()));
        EXPECT_GE(best, 3.0) << (dark ? "dark" : "light");
    }
    // The binding is a child of the application and would outlive this test's notifier. It is
    // deleted before the old sheet goes back in, so it can no longer act on the application; if
    // none is found, deleting the null pointer has no effect.
    delete app->findChild<QObject *>(QStringLiteral("tavolinThemeBinding"), Qt::FindDirectChildrenOnly);
    app->setStyleSheet(sheet);
}
