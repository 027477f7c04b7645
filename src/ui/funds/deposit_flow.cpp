/*
 * Turns the user's picks into exchange requests and keeps the answers as plain state, which
 * listeners read back after changed(). The data narrows step by step: the asset list yields an
 * altname, that fetches the methods, and asset and method together fetch the addresses. Each
 * choice clears what depended on the previous one before its request goes out. The callbacks
 * capture a counter value and compare it on return, so a late answer or error changes nothing.
 * State is written before the signal that announces it, because slots read it through the getters.
 */
#include "ui/funds/deposit_flow.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"

using PortfolioTexts::pick;

DepositFlow::DepositFlow(std::shared_ptr<MainState> state, QObject *parent) : QObject(parent), state_(std::move(state)) {}

std::optional<ExchangeAsset> DepositFlow::selectedAsset() const
{
    // The index is -1 until a pick and again after the assets are reloaded, so both cases give no
    // asset instead of an out-of-range access.
    if (assetIndex_ < 0 || assetIndex_ >= assets_.size())
        return std::nullopt;
    return assets_.at(assetIndex_);
}

std::optional<DepositAddress> DepositFlow::shownAddress() const
{
    if (addresses_.isEmpty())
        return std::nullopt;
    return addresses_.first();
}

bool DepositFlow::showsGenerateButton() const
{
    // method_ is set only when an address answer arrives, so the button stays away while the list
    // is loading and after that load failed. An empty list alone is therefore not enough to offer
    // it.
    return method_ && method_->genAddress && addresses_.isEmpty();
}

QString DepositFlow::failureText() const
{
    switch (failure_) {
    case Failure::none:
        return {};
    case Failure::assets:
        return pick(QStringLiteral("The assets could not be loaded."), QStringLiteral("Die Assets konnten nicht geladen werden."));
    case Failure::methods:
        return pick(QStringLiteral("The deposit methods could not be loaded."),
                    QStringLiteral("Die Einzahlungsmethoden konnten nicht geladen werden."));
    case Failure::addresses:
        return pick(QStringLiteral("The deposit address could not be loaded. Choose the method again to retry."),
                    QStringLiteral("Die Einzahlungsadresse konnte nicht geladen werden. Wähle die Methode erneut."));
    case Failure::generate:
        return pick(QStringLiteral("No new address could be generated."),
                    QStringLiteral("Es konnte keine neue Adresse generiert werden."));
    }
    // Reached only by a value outside the enum, since the switch returns for each enumerator.
    return {};
}

// Shared end of the failed requests: the exception text goes to the log only, while the user gets
// the wording of failureText(). Callers check the generation first, because this method would
// record a stale error as current.
void DepositFlow::fail(Failure failure, const std::exception &e)
{
    debugLog(QStringLiteral("Deposit request failed: ") + QString::fromUtf8(e.what()));
    failure_ = failure;
    emit changed();
}

void DepositFlow::loadAssets()
{
    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    runFor(this, api->getAssets(),
           [this](QList<ExchangeAsset> assets) {
               assets_ = std::move(assets);
               assetIndex_ = -1;
               // Only this request's own failure is cleared; one reported by a later step stays
               // visible.
               if (failure_ == Failure::assets)
                   failure_ = Failure::none;
               emit changed();
           },
           [this](const std::exception &e) { fail(Failure::assets, e); });
}

void DepositFlow::chooseAsset(int index)
{
    if (index < 0 || index >= assets_.size() || index == assetIndex_)
        return;
    assetIndex_ = index;
    addresses_.clear();
    method_.reset();
    // The old asset's methods go at once: picking one of them now would ask for an address of the new
    // asset by a method that belongs to the old one.
    methods_.clear();
    generating_ = false;
    failure_ = Failure::none;
    // The new value is captured by both callbacks below. If asset A is asked as generation 1 and
    // asset B as generation 2, A's late answer finds 1 != 2 and is dropped.
    const quint64 generation = ++assetGeneration_;
    // Address requests still out for the old asset must lapse too, or their answer would set
    // method_ and addresses_ under the new asset.
    ++addressGeneration_;
    // Sent now for the emptied list and again when the new one arrives, so a picker never offers
    // the old asset's methods in between.
    emit methodsReplaced();
    emit changed();

    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    runFor(this, api->getDepositMethods(assets_.at(index).altname),
           [this, generation](QList<DepositMethod> methods) {
               if (generation != assetGeneration_)
                   return; // asked for an asset the user has left
               methods_ = std::move(methods);
               emit methodsReplaced();
               emit changed();
           },
           [this, generation](const std::exception &e) {
               if (generation == assetGeneration_)
                   fail(Failure::methods, e);
           });
}

void DepositFlow::chooseMethod(int index)
{
    // Unlike chooseAsset, picking the same index again is not ignored: it repeats the request,
    // which is the retry that the addresses failure text suggests.
    const std::optional<ExchangeAsset> asset = selectedAsset();
    if (!asset || index < 0 || index >= methods_.size())
        return;
    // A copy, since methods_ can be replaced while the request is out and the callback still needs
    // the method to store it.
    const DepositMethod method = methods_.at(index);
    debugLog(QStringLiteral("DepositMethod: ") + method.toString());
    const quint64 generation = ++addressGeneration_;
    // The previous method's address and its "Generate Address" go at once: money sent to an address
    // shown under another method (or generated for the old one by a stale press) can be lost.
    addresses_.clear();
    method_.reset();
    generating_ = false;
    failure_ = Failure::none;
    emit changed();

    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    runFor(this, api->getDepositAddresses(asset->altname, method.method, false),
           [this, generation, method](QList<DepositAddress> addresses) {
               if (generation != addressGeneration_)
                   return; // asked for a method or asset the user has left
               addresses_ = std::move(addresses);
               // Set together with the addresses and before changed(), so showsGenerateButton()
               // judges the list by the method it was fetched for.
               method_ = method;
               emit changed();
               emit addressesArrived();
           },
           [this, generation](const std::exception &e) {
               if (generation == addressGeneration_)
                   fail(Failure::addresses, e);
           });
}

void DepositFlow::generateAddress()
{
    const std::optional<ExchangeAsset> asset = selectedAsset();
    // generating_ blocks a second press while a request is out; method_ is dereferenced below and
    // must be set.
    if (!asset || !method_ || generating_)
        return;
    const quint64 generation = ++addressGeneration_;
    generating_ = true;
    failure_ = Failure::none;
    emit changed();

    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    runFor(this, api->getDepositAddresses(asset->altname, method_->method, true),
           [this, generation](QList<DepositAddress> addresses) {
               // generating_ is left alone here: the newer choice has already reset it, and by now
               // it may belong to a newer generation request.
               if (generation != addressGeneration_)
                   return;
               generating_ = false;
               addresses_ = std::move(addresses);
               emit changed();
               emit addressesArrived();
           },
           [this, generation](const std::exception &e) {
               if (generation != addressGeneration_)
                   return;
               // Cleared before fail() emits changed(), so listeners see the request as finished.
               // method_ and addresses_ are kept, so the user can press again.
               generating_ = false;
               fail(Failure::generate, e);
           });
}
