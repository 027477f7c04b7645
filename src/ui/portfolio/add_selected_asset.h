#pragma once
// Adds the untracked amount of one held asset as a tracked position: finds the asset's trading pair,
// takes a purchase date and a unit price (typed, from the daily candle of a picked day, or from one of
// the exchange's own trades in the picker below the form) and creates the position at the backend.
// Closes with "added" once the backend accepted it, and never sends the position a second time.
#include "model/closed_trade.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class ExchangeOrderHistory;
class PushedPageBar;
class QVBoxLayout;
class MainState;
class NoConnectionWidget;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class AddSelectedAsset : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstQuoteDelay{1000};

    AddSelectedAsset(std::shared_ptr<MainState> mainState, QString asset, double amount, ScreenServices services,
                     QWidget *parent = nullptr);

    // Sends the creation request when the form allows it; answers whether it was sent.
    bool add();
    // What a picked day and a picked trade do.
    void pickDate(const QDate &date);
    // Takes the trade's date and price when it is a trade of the found pair; answers whether it did.
    bool pickTrade(const ClosedTrade &trade);
    // Opens the date picker (open(), not exec()); the dialog answers through pickDate.
    QDialog *openDatePicker();

    QLineEdit *priceField() const { return price_; }
    QLineEdit *dateField() const { return date_; }
    QPushButton *addButton() const { return addButton_; }
    QLabel *totalLabel() const { return total_; }
    QLabel *quoteLabel() const { return quoteText_; }
    // None until the pair is found.
    ExchangeOrderHistory *tradePicker() const { return picker_; }
    const QDateTime &purchaseDate() const { return purchaseDate_; }
    const QString &pairName() const { return pairName_; }
    const QString &quote() const { return quote_; }
    bool pairFound() const { return pairFound_; }
    bool busy() const { return busy_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void lookupTradingPair();
    void foundPair(const TickerInfo &ticker);
    void loadPriceForBuyDate();
    void showQuote(int state, const QString &text = {});
    void redraw();
    void applyColours();

    std::shared_ptr<MainState> state_;
    QString asset_;
    double amount_;
    ScreenServices services_;
    QString quote_;
    QString pairName_;
    std::optional<TickerInfo> foundTicker_;
    QDateTime purchaseDate_;
    bool pairFound_ = true;
    bool busy_ = false;
    // The backend created the position: nothing is sent again from this form.
    bool added_ = false;
    int quoteGeneration_ = 0;
    int dateGeneration_ = 0;

    QLabel *notFound_ = nullptr;
    QWidget *form_ = nullptr;
    QLineEdit *price_ = nullptr;
    QLabel *suffix_ = nullptr;
    QLineEdit *date_ = nullptr;
    QProgressBar *quoteProgress_ = nullptr;
    QLabel *quoteText_ = nullptr;
    NoConnectionWidget *quoteFailed_ = nullptr;
    QLabel *total_ = nullptr;
    QPushButton *addButton_ = nullptr;
    ExchangeOrderHistory *picker_ = nullptr;
    QVBoxLayout *pickerSlot_ = nullptr;
    PushedPageBar *bar_ = nullptr;
};
