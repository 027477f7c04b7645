/*
 * Hands the altname of each asset to the FundsPicker base in the given order, one list serving as
 * both arguments of setEntries().
 */
#include "ui/funds/select_exchange_asset_widget.h"

SelectExchangeAssetWidget::SelectExchangeAssetWidget(QWidget *parent)
    : FundsPicker(QStringLiteral("Asset"), QStringLiteral("selectExchangeAsset"), parent)
{
}

void SelectExchangeAssetWidget::setAssets(const QList<ExchangeAsset> &assets)
{
    QStringList names;
    for (const ExchangeAsset &asset : assets)
        names.append(asset.altname);
    setEntries(names, names);
}
