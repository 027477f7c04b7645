#pragma once
// The withdraw screen's destination picker: the withdrawal destinations the user has set up and
// verified at the exchange. The first one is chosen as soon as the list arrives. A failed or empty
// load is tried once more after 8 seconds; when that fails too, the picker gives up and tells its
// owner. A connector without the operation gets the "not implemented" notice instead.
#include "model/withdrawal_address.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class AppSkeletonizer;
class MainState;
class QComboBox;
class QLabel;

class SelectBankWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryDelay{8000};
    enum class Status { loading, loaded, notProvided, gaveUp };

    SelectBankWidget(std::shared_ptr<MainState> state, ScreenServices services,
                     std::function<void(const WithdrawalAddress &)> onSelected, std::function<void()> onGiveUp,
                     QWidget *parent = nullptr);

    Status status() const { return status_; }
    const QList<WithdrawalAddress> &destinations() const { return destinations_; }
    int selectedIndex() const;
    QComboBox *comboBox() const { return combo_; }
    // The user's choice of the entry at index.
    void choose(int index);

private:
    void load(int attempt);
    void failed(int attempt);
    void showDestinations();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    std::function<void(const WithdrawalAddress &)> onSelected_;
    std::function<void()> onGiveUp_;
    Status status_ = Status::loading;
    QList<WithdrawalAddress> destinations_;
    AppSkeletonizer *skeleton_ = nullptr;
    QWidget *row_ = nullptr;
    QComboBox *combo_ = nullptr;
    QLabel *address_ = nullptr;
    QLabel *icon_ = nullptr;
};
