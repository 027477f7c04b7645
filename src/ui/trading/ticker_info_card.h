#pragma once
// One coin of the market list: pair, price, name and the day's change; a tap opens the buy screen and
// tells the owner when the user starred the coin or bought it there.
//
// The market list holds hundreds of these, so a card is one widget that paints its texts, star, logo
// and info mark itself: no child widgets and no style sheet. Its colours are read from the theme when
// it paints, so a theme change or a new star costs a repaint of the cards concerned and nothing else.
// The info mark answers a click on it (and the I key); the card itself takes Tab focus and opens with
// Return or Space.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"
#include "ui/widgets/app_skeletonizer.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QStaticText>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MainState;

class TickerInfoCard : public QWidget, public SkeletonBones
{
    Q_OBJECT
public:
    static constexpr int kHeight = 106;
    static constexpr int kLogoSize = 20;
    static constexpr int kInfoSize = 14;

    TickerInfoCard(TickerInfo tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
                   std::function<void()> onFavoritesChanged, std::function<void()> onBought, QWidget *parent = nullptr);

    QString getPriceText() const;
    // What the card does with the buy screen's result.
    void handleResult(const QVariant &result);
    // Opens the buy screen (the card's tap).
    void open();
    // Reads the star from the user's favourites again; repaints only when it changed.
    void refreshStar();

    const TickerInfo &tickerInfo() const { return ticker_; }
    bool isStarred() const { return starred_; }
    QString infoText() const;
    QColor cardColor() const;

    // What the card shows.
    QString pairText() const { return pair_; }
    QString priceText() const { return price_; }
    QString nameText() const { return name_; }
    QString changeText() const { return change_; }
    QColor changeColor() const { return changeColour_; }
    // The address of the logo painted (the placeholder's when the coin has none).
    QString logoAddress() const { return logo_; }
    // Where the info mark is painted; a click there shows the coin's info instead of opening it.
    QRect infoArea() const;

    QList<Bone> bones() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Places
    {
        QRectF logo;
        QRect pair;
        QRect star;
        QRect price;
        QRect name;
        QRect info;
        QRect change;
        // The texts as they fit their boxes, laid out once: where each starts and its layout.
        QPointF pairAt, starAt, priceAt, nameAt, changeAt;
        QStaticText pairShown, starShown, priceShown, nameShown, changeShown;
    };
    void refreshTexts();
    void refreshFonts();
    // Worked out once per size and text, not on every paint.
    const Places &places() const;
    void followLogo();

    TickerInfo ticker_;
    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    std::function<void()> onFavoritesChanged_;
    std::function<void()> onBought_;
    bool starred_ = false;
    QString logo_;
    QString pair_;
    QString price_;
    QString name_;
    QString change_;
    QColor changeColour_;
    QFont pairFont_;
    QFont priceFont_;
    QFont nameFont_;
    QFont changeFont_;
    QMetaObject::Connection logoWatch_;
    mutable std::optional<Places> places_;
};
