#pragma once
// The wallet addresses the user watches outside the exchange, with the asset held at each, its
// balance and value, and their total worth. The list is asked for once each time the screen opens; the
// add tile leads to the form for another address.
#include "ui/kit/screen_services.h"
#include "ui/wallet/wallet_entries.h"

#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class QPushButton;
class QVBoxLayout;

class WalletAssets : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { pending, shown, noConnection };

    WalletAssets(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    Phase phase() const { return phase_; }
    const QList<WalletEntry> &entries() const { return entries_; }
    QLabel *totalLabel() const { return total_; }
    QPushButton *addTile() const { return add_; }
    // The entry tiles now shown (placeholders while pending).
    QList<QWidget *> tiles() const { return tiles_; }

    void openAdd();

private:
    void showEntries(const QList<WalletEntry> &entries, bool placeholders);
    void showNoConnection();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    Phase phase_ = Phase::pending;
    QList<WalletEntry> entries_;
    QWidget *body_ = nullptr;
    QVBoxLayout *list_ = nullptr;
    QPushButton *add_ = nullptr;
    QLabel *total_ = nullptr;
    QList<QWidget *> tiles_;
};
