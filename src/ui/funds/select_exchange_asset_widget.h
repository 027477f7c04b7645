#pragma once
// The deposit screen's asset picker: every asset the exchange offers, in the exchange's order, shown
// and keyed by its alternative name.
#include "model/exchange_asset.h"
#include "ui/funds/funds_picker.h"

#include <QList>

class SelectExchangeAssetWidget : public FundsPicker
{
    Q_OBJECT
public:
    explicit SelectExchangeAssetWidget(QWidget *parent = nullptr);
    void setAssets(const QList<ExchangeAsset> &assets);
};
