#pragma once
// The theme notifier: dark or standard mode, every colour of the application as a (dark, standard)
// pair, the button and menu styles, the date and number formats, and the profit-and-loss texts and
// colours. One shared instance lives as long as the application; screens read it and listen to
// changed() to redraw when the mode flips.
//
// Only Qt Gui is used here (colours, palettes, fonts, style-sheet text) so that logic without a
// window can use the formats; installing the theme on a QApplication lives in app_theme.h.
#include "core/number_format.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QTime>

class AppLocalizations;

// What the application needs to look like one mode: palette, default font and style sheet.
struct AppTheme
{
    QPalette palette;
    QFont font;
    QString styleSheet;
};

// A text style: font and colour.
struct TextStyle
{
    QFont font;
    QColor color;
};

// The application's fonts come in named cuts ("Manrope-Medium", "Manrope-Bold"); the installed
// family is "Manrope" with weights. Unknown names fall back to the family with normal weight.
QFont themeFont(const QString &name, int pixelSize = -1);

class ColorNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark WRITE setIsDark NOTIFY changed)

public:
    explicit ColorNotifier(QObject *parent = nullptr);
    // A notifier fixed in one mode, for the colours of that mode without the shared one's state.
    explicit ColorNotifier(bool dark, QObject *parent = nullptr);

    // The one notifier of the process that the shared view elements read and listen to. Created on
    // first use and never destroyed, so that no widget outlives it at shutdown.
    static ColorNotifier &shared();

    bool isDark() const { return isDark_; }
    // Stores the mode, logs it and notifies, also when the value does not change: the caller may rely
    // on a redraw after every set.
    void setIsDark(bool dark);

    // ---- Colours (dark / standard) ----
    QColor background() const;
    QColor primaryColor() const;
    // Text that reads as a link (account forms, guides): the accent, legible on either background.
    QColor linkColor() const;
    QColor secondaryColor() const;
    QColor secondaryColorAccent1() const;
    QColor messageTextColor() const;
    QColor onboardBackgroundColor() const;
    QColor assetCardColor() const;
    QColor assetCardColorAccent1() const;
    QColor textColorGrey() const;
    QColor textFieldHintText() const;
    QColor favoriteCardColor() const;
    QColor favoriteStarColor() const;
    QColor favoriteFlagColor() const;
    QColor favoriteEyeColor() const;
    QColor floatingAction() const;
    QColor getContainerBorder() const;
    QColor buttonBorder() const;
    QColor sliderBackground() const;
    QColor chartAnnotation() const;
    QColor menubarBackground() const;
    QColor menubarTextColor() const;
    QColor colorProfit() const;
    QColor colorLoss() const;
    QColor appRed() const;
    QColor error() const;
    QColor colorDanger() const;
    // The text pair: white in dark mode, 0xFF0F172A in standard mode.
    QColor textColor() const;
    // The colour of an untagged position.
    QColor untaggedColor() const;
    // A rise or fall written on a favourite's card, whose blue the usual profit and loss do not stand
    // out from.
    QColor favoriteProfitColor() const;
    QColor favoriteLossColor() const;
    // The outline of a control that holds no text of its own: check boxes.
    QColor controlBorder() const;
    // Text that confirms something went well (the relay address the user allows).
    QColor successColor() const;
    // The fill of the "active" chip of the running profile; its label is white.
    QColor activeChipColor() const;
    // The top snackbar's fills; their labels are white.
    QColor snackBarInfo() const;
    QColor snackBarSuccess() const;
    QColor snackBarError() const;

    // ---- Legibility ----
    // White or the dark text colour, whichever reads better on background: the label colour of the
    // coloured bands and headers, whose background follows data or the theme.
    static QColor textOn(const QColor &background);
    // The contrast ratio of text drawn on background (each composited over the page first when
    // translucent), from 1 (none) to 21 (black on white).
    double contrastRatio(const QColor &text, const QColor &backdrop) const;

    // One pairing of a text colour with the background it is drawn on somewhere in the application.
    struct TextPair
    {
        QString name;
        QColor text;
        QColor background;
        // Text of 18 px and more (or bold 14 px) needs less contrast to be read.
        bool large = false;
    };
    // Every pairing the screens draw in the current mode; each must reach the legible contrast.
    QList<TextPair> textPairs() const;
    // The colour of the label on a button drawn with getButtonStyle / getSellButtonStyle.
    QColor buttonLabelColor() const;
    // The label of a button drawn with getDisabledButtonStyle when it must stay readable.
    QColor disabledButtonLabelColor() const;
    // One pairing of a control's outline with what it is drawn on (3:1 suffices for non-text).
    QList<TextPair> controlPairs() const;

    // ---- Theme and styles ----
    // Logs "Theme is fetched: (Dark: true|false)" and builds the theme of the current mode.
    AppTheme getTheme() const;
    // Style sheets for one QPushButton; each keeps its colour in every state, hover and press show the
    // grey overlay.
    QString getButtonStyle() const;
    QString getSellButtonStyle() const;
    QString getDisabledButtonStyle() const;
    // The sell button's label: bold, 20 px when the localized "Sell" fits in 4 characters, else 12 px.
    TextStyle getSellButtonTextStyle(const AppLocalizations &texts) const;
    // Style sheet of the menu bar and its menus.
    QString getMenuStyle() const;
    // The user-feedback overlay's theme: standard brightness in both modes.
    AppTheme getFeedbackTheme() const;

    // ---- Profit and loss ----
    QString formatCurrency(double value) const;
    QString formatPercent(double ratio) const;
    QString getPNLString(double ratio) const;
    QString getPNLEuroString(double profit) const;
    QColor getPNLColor(double ratio) const;
    QColor getPNLEuroColor(double profit) const;
    QColor getChartPriceChangeColor(double change) const;
    // Compares the tag exactly: "eye", "flag", "star"; anything else is untagged.
    QColor getColorForTag(const QString &tag) const;

    // ---- Formats (never the system locale) ----
    static inline const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    static inline const QString timeFormat = QStringLiteral("HH:mm");
    static inline const QString timeSecondsFormat = QStringLiteral("HH:mm:ss");
    QString formatDate(const QDate &date) const;
    QString formatDate(const QDateTime &dateTime) const;
    QString formatTime(const QTime &time) const;
    QString formatTime(const QDateTime &dateTime) const;
    QString formatTimeSeconds(const QTime &time) const;
    QString formatTimeSeconds(const QDateTime &dateTime) const;

    const NumberFormat::DecimalFormat &numberFormat2() const { return NumberFormat::format2(); }
    const NumberFormat::DecimalFormat &numberFormat4() const { return NumberFormat::format4(); }
    const NumberFormat::DecimalFormat &numberFormat4to10() const { return NumberFormat::format4to10(); }
    const NumberFormat::DecimalFormat &numberFormat4to9() const { return NumberFormat::format4to9(); }
    const NumberFormat::DecimalFormat &plainNumberFormat() const { return NumberFormat::plainFormat(); }
    const NumberFormat::DecimalFormat &plainNumberFormat8() const { return NumberFormat::plainFormat8(); }

signals:
    void changed();

private:
    QColor pick(QRgb dark, QRgb standard) const;
    QString buildStyleSheet() const;
    QPalette buildPalette() const;
    static QPalette seedPalette();

    bool isDark_ = false;
};
