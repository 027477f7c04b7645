#pragma once
// The amount field of the buy and sell screens: the user types an amount in the asset or in fiat and
// switches with the button at the field's end; every change reports the quantity, its value and the
// entry unit to the owner.
#include "model/crypto_amount_object.h"
#include "model/order.h"
#include "model/ticker_info.h"
#include "ui/trading/amount_entry.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DecimalInputFilter;
class MainState;
class QLabel;
class QLineEdit;
class QToolButton;

class AnzahlTextField : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        std::shared_ptr<MainState> mainState;
        std::optional<Order> order;
        std::optional<TickerInfo> tickerInfo;
        double price = 0.0;
        QWidget *label = nullptr; // shown above the field; the field takes ownership
        QString errorText;
        std::function<void(const CryptoAmountObject &)> onChange;
        std::function<void(const QString &)> onTyping;
    };

    explicit AnzahlTextField(Params params, QWidget *parent = nullptr);

    // The owner's later values. A new price takes effect with the next edit or switch.
    void update(double price, const QString &errorText);
    // A price the amount must be converted at from now on (a limit price entered or cleared): the
    // field reports again at once when it differs.
    void setConversionPrice(double price);
    // Fills in a quantity already worked out in the asset (a percentage of a holding): the text shows
    // it in the field's unit and the report carries exactly this quantity until the text or unit changes,
    // so a fiat text is never converted back and cut a second time.
    void setBaseQuantity(double quantity);

    // The text holder: the owner may set its text (the percentage buttons do).
    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *switchButton() const { return switch_; }

    bool inBase() const { return inBase_; }
    QString unitLabel() const;
    int quantityDecimals() const { return names_.decimals; }
    double anzahlBase() const { return last_.anzahlBase; }
    double totalCost() const { return last_.totalCost; }
    // The filter in force; none below one decimal (a minus sign is refused all the same).
    const DecimalInputFilter *filter() const { return filter_; }

    void switchBaseCurrency();
    void updateAmount();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyDecimals();
    void applyColours();

    struct Pinned
    {
        QString text;
        bool inBase = false;
        double quantity = 0.0;
    };

    Params params_;
    AmountEntry::Names names_;
    std::optional<Pinned> pinned_;
    double computedAt_ = 0.0; // the price the last report was worked out at
    bool inBase_ = true;
    CryptoAmountObject last_;
    QLineEdit *edit_;
    QToolButton *switch_;
    QLabel *error_;
    DecimalInputFilter *filter_;
};
