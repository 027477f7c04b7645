#pragma once
// The deposit screen's method picker: the deposit methods of the chosen asset, shown by name.
#include "model/deposit_method.h"
#include "ui/funds/funds_picker.h"

#include <QList>

class SelectDepositMethodWidget : public FundsPicker
{
    Q_OBJECT
public:
    explicit SelectDepositMethodWidget(QWidget *parent = nullptr);
    void setMethods(const QList<DepositMethod> &methods);
};
