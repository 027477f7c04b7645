/*
 * Hands the deposit methods to the FundsPicker base as two equal lists of names, in the order
 * given; an empty input simply passes two empty lists.
 */
#include "ui/funds/select_deposit_method_widget.h"

#include "ui/kit/portfolio_texts.h"

SelectDepositMethodWidget::SelectDepositMethodWidget(QWidget *parent)
    : FundsPicker(PortfolioTexts::pick(QStringLiteral("Deposit Method"), QStringLiteral("Einzahlungsmethode")),
                  QStringLiteral("selectDepositMethod"), parent)
{
}

void SelectDepositMethodWidget::setMethods(const QList<DepositMethod> &methods)
{
    QStringList names;
    for (const DepositMethod &method : methods)
        names.append(method.method);
    setEntries(names, names);
}
