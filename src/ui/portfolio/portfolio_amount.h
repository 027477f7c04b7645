#pragma once
// How the portfolio views print money, and the small pieces they share.
#include <QColor>
#include <QString>

#include <optional>

class QLabel;

namespace PortfolioAmount {

// The currency symbol followed by the amount in the grouped two-decimal format: "€12,345.67".
QString text(const QString &symbol, double value);

// One shown figure: what a label holds while its request is pending, has failed or has a value.
enum class Shown { placeholder, noConnection, hidden, value };
void show(QLabel *label, Shown shown, const QString &value, const QColor &colour);

} // namespace PortfolioAmount
