#pragma once
// The form of a weekly recurring-buy plan for one coin: a one-sentence summary that follows the typed
// amount, and the slide-to-confirm control that stores the plan in the preferences and closes the
// form. Plans are only kept; nothing in the application carries them out.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class MainState;
class QLabel;
class QLineEdit;
class SubmitSliderButton;

class ReccuringDetail : public QWidget
{
    Q_OBJECT
public:
    ReccuringDetail(std::shared_ptr<MainState> mainState, std::optional<TickerInfo> tickerInfo, ScreenServices services,
                    QWidget *parent = nullptr);

    QLineEdit *amountField() const { return amount_; }
    QLabel *summaryLabel() const { return summary_; }
    SubmitSliderButton *slider() const { return slider_; }
    // The amount the summary shows now.
    double amount() const;
    // The slider's action: stores the plan, says so and closes the form; false when it could not be stored.
    QCoro::Task<bool> place();
    // What the user reads once a plan is stored: saved, and only kept (nothing executes it).
    static QString planSavedText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void applyColours();

    std::shared_ptr<MainState> state_;
    std::optional<TickerInfo> ticker_;
    ScreenServices services_;
    QString name_;
    QLineEdit *amount_ = nullptr;
    QLabel *summary_ = nullptr;
    QLabel *header_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
