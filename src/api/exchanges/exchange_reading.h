#pragma once
// Small readers shared by the connectors of the exchanges that answer with loosely typed JSON
// (prices as texts or numbers, candle rows as plain lists).
#include "core/exceptions.h"
#include "core/json.h"
#include "model/ohlc_data.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <exception>
#include <utility>

// An exchange's refusal that came with the exchange's own error code ("200004", "-2010", 100202).
class ExchangeCodeRefusalException : public ExchangeRefusalException
{
public:
    ExchangeCodeRefusalException(QString message, QString reason, QString code)
        : ExchangeRefusalException(std::move(message), std::move(reason)), code_(std::move(code))
    {
    }
    const QString &code() const { return code_; }

private:
    QString code_;
};

class ExchangeReading
{
public:
    // The one reader of amount texts, for every connector: what the user typed for an order or a
    // withdrawal, and balance texts that must be numbers. The text must hold one plain finite decimal
    // (blanks around it allowed): no group separators ("1,000"), no "nan" or "inf". Anything else fails
    // with a FormatException whose message is "Invalid double" and whose source is the text.
    static double parseDouble(const QString &text);
    static double parseDouble(const Json &text); // must be a JSON text

    // An amount that arrives as a number (a computed quote amount, a limit volume): the value itself when
    // finite, else FormatException "Invalid double", so that no NaN or infinity is ever sent.
    static double finiteAmount(double value);

    // A decimal text read as parseDouble reads it, or 0.0 when it holds no finite number.
    static double doubleOrZero(const QString &text);

    // Element i of a candle row that must be a list; null when the row is shorter.
    static const Json &rowElement(const Json &row, std::size_t index);

    // A candle price: a JSON number or a numeric text; anything else, or absent, reads as 0.0.
    static double rowPrice(const Json &row, std::size_t index);

    // A candle's start in milliseconds: a JSON integer (never read through a double); absent reads as 0,
    // any other value fails with FormatException.
    static qint64 rowMillis(const Json &row, std::size_t index);

    // Amount maps keep the exchange's order. An asset met again keeps its first place and takes the new
    // value (replace) or keeps the old one (keepFirst).
    using Amounts = QList<QPair<QString, double>>;
    static void replace(Amounts &amounts, const QString &asset, double value);
    static void keepFirst(Amounts &amounts, const QString &asset, double value);

    // A member that must be a list; fails with FormatException naming what was expected.
    static const Json &requireList(const Json &value, const char *what);

    // Candles from rows [open time ms, open, high, low, close, ...], in the rows' order (rowMillis and
    // rowPrice read each element).
    static QList<OHLCData> millisOpenHighLowCloseRows(const Json &rows);

    // The refusal of an exchange that answered with its own error code and message, carried in an answer
    // of any status: the message is the reason the user reads (the code when the message is empty), and
    // the exception's message too. The exchange's name goes to the debug log with the code.
    static ExchangeCodeRefusalException refusal(const QString &exchange, const QString &code, const QString &message);
    // A member that is a text or a number, as text ("200004", "-2010"); empty for anything else.
    static QString codeText(const Json &value);

    // Reads the answer that a money action (order, cancellation, withdrawal) got with a success status.
    // The exchange's refusal passes as it is; any other failure to read the answer (no JSON, no result,
    // no order id) throws UnconfirmedAnswerException: the request left, so what it asked for may stand,
    // and the user must not be told that nothing happened.
    template<typename Read>
    static auto confirmation(const QString &operation, Read &&read) -> decltype(read())
    {
        try {
            return read();
        } catch (const ExchangeRefusalException &) {
            throw;
        } catch (const UnconfirmedAnswerException &) {
            throw;
        } catch (const std::exception &error) {
            throw UnconfirmedAnswerException(operation + QStringLiteral(": the answer confirms nothing: ")
                                             + QString::fromUtf8(error.what()));
        }
    }
};
