#pragma once
// The asset packages the backend offers, as a grid of package cards under an info card that says what
// packages are (and links to the market-data sites). Every package is listed whatever the current
// exchange; its coins are bought on the current connector. The list loads once when the page opens;
// three grey placeholders stand in meanwhile, and a failed load shows the "No connection" text.
#include "model/ticker_info_package.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QWidget>

#include <memory>

class AspectRatioGridLayout;
class MainState;
class NoConnectionWidget;
class QLabel;
class QToolButton;
class TickerInfoPackageCard;

class AssetPackagePage : public QWidget
{
    Q_OBJECT
public:
    AssetPackagePage(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    enum class Phase { loading, loaded, failed };
    Phase phase() const { return phase_; }
    QList<TickerInfoPackageCard *> cards() const { return cards_; }
    AspectRatioGridLayout *grid() const { return grid_; }
    QToolButton *infoButton() const { return info_; }
    NoConnectionWidget *noConnection() const { return noConnection_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void showPackages(const QList<TickerInfoPackage> &packages, bool placeholders);
    void applyGridShape();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    Phase phase_ = Phase::loading;
    QWidget *infoCard_ = nullptr;
    QLabel *infoText_ = nullptr;
    QToolButton *info_ = nullptr;
    QWidget *gridHost_ = nullptr;
    AspectRatioGridLayout *grid_ = nullptr;
    QList<TickerInfoPackageCard *> cards_;
    NoConnectionWidget *noConnection_ = nullptr;
};
