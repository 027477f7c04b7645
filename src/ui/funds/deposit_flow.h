#pragma once
// What the deposit screen knows and asks, without widgets: the exchange's assets, the methods of the
// chosen asset, the addresses of the chosen method, and whether "Generate Address" is offered.
//
// The user can move on while a request is out. Each answer carries the generation of the choice it was
// asked for and is dropped when that choice is no longer current, so an address is only ever shown
// under the asset and method it belongs to, whatever order the exchange answers in.
#include "model/deposit_address.h"
#include "model/deposit_method.h"
#include "model/exchange_asset.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class MainState;

class DepositFlow : public QObject
{
    Q_OBJECT
public:
    // What the user sees of a request that failed; empty while nothing failed.
    enum class Failure { none, assets, methods, addresses, generate };

    explicit DepositFlow(std::shared_ptr<MainState> state, QObject *parent = nullptr);

    // Asks the exchange's assets (once, when the screen opens).
    void loadAssets();
    // The user picked the asset at this index of assets(): method and addresses are cleared and the
    // asset's methods asked. Picking the asset already chosen changes nothing.
    void chooseAsset(int index);
    // The user picked the method at this index of methods(): the shown address and method are cleared
    // at once and the new method's addresses asked; the method becomes the selected one only together
    // with its address list.
    void chooseMethod(int index);
    // Asks the exchange to make a new address for the selected asset and method.
    void generateAddress();

    const QList<ExchangeAsset> &assets() const { return assets_; }
    const QList<DepositMethod> &methods() const { return methods_; }
    int selectedAssetIndex() const { return assetIndex_; }
    std::optional<ExchangeAsset> selectedAsset() const;
    const std::optional<DepositMethod> &selectedMethod() const { return method_; }
    const QList<DepositAddress> &addresses() const { return addresses_; }
    // The one address the screen shows: the first of the list.
    std::optional<DepositAddress> shownAddress() const;
    bool showsGenerateButton() const;
    bool generating() const { return generating_; }
    Failure failure() const { return failure_; }
    // The failure in the user's words (empty when none).
    QString failureText() const;

signals:
    // Anything shown changed.
    void changed();
    // The method list was replaced: the method picker starts without a selection.
    void methodsReplaced();
    // The address list arrived for the current choice (the screen logs it by asset, never the address).
    void addressesArrived();

private:
    void fail(Failure failure, const std::exception &e);

    std::shared_ptr<MainState> state_;
    QList<ExchangeAsset> assets_;
    int assetIndex_ = -1;
    QList<DepositMethod> methods_;
    std::optional<DepositMethod> method_;
    QList<DepositAddress> addresses_;
    bool generating_ = false;
    Failure failure_ = Failure::none;
    // Bumped by every new asset choice: method lists asked for an older asset are dropped.
    quint64 assetGeneration_ = 0;
    // Bumped by every asset or method choice and every generation: older address answers are dropped.
    quint64 addressGeneration_ = 0;
};
