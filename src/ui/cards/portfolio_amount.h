#pragma once
// How the portfolio views print money, and the small pieces they share.
#include <QColor>
#include <QString>

#include <exception>
#include <optional>

class QLabel;

namespace PortfolioAmount {

// The currency symbol followed by the amount in the grouped two-decimal format: "€12,345.67".
QString text(const QString &symbol, double value);

// One shown figure: what a label holds while its request is pending, has failed or has a value.
// keyNotSet: the request could not even be made because the exchange has no key pair yet; that is no
// connection problem, and the user is told what to do instead.
enum class Shown { placeholder, noConnection, keyNotSet, hidden, value };
void show(QLabel *label, Shown shown, const QString &value, const QColor &colour);

// What a failed figure request shows: "No connection", or the key-setup line when no key pair exists.
Shown failureOf(const std::exception &error);

} // namespace PortfolioAmount
