#pragma once
// The error types of the application. Every network and storage operation reports failure by throwing
// one of these (or a std::exception); screens catch at the user action.
#include <QByteArray>
#include <QString>

#include <exception>
#include <string>

// Base of the application's own errors: carries a readable message as UTF-8 for what().
class AppException : public std::exception
{
public:
    explicit AppException(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const char *what() const noexcept override { return utf8_.c_str(); }
    const QString &message() const { return message_; }

private:
    QString message_;
    std::string utf8_;
};

// How far a failed HTTP request got. Money actions need this: a request that never left changed
// nothing, while one that left and got no answer may have been carried out.
enum class HttpDelivery {
    NotSent,       // refused connection, unknown host, TLS failure, connect time-out before the body was taken
    SentNoAnswer,  // the request (or part of it) left and no complete answer came: outcome unknown
    Answered,      // the server answered with a status
};

// A non-2xx answer, a connection failure or a time-out of an HTTP request. status is 0 when no answer
// arrived (connection refused, time-out); body is the answer's body as received. For status 0 the
// client says whether the request had left; without that word it counts as sent, so a money action
// never takes an unknown outcome for a refusal.
class HttpException : public AppException
{
public:
    HttpException(int status, QByteArray body, QString message, QString url = {},
                  HttpDelivery delivery = HttpDelivery::SentNoAnswer)
        : AppException(std::move(message)), status_(status), body_(std::move(body)), url_(std::move(url)),
          delivery_(status != 0 ? HttpDelivery::Answered : delivery)
    {
    }
    int status() const { return status_; }
    const QByteArray &body() const { return body_; }
    const QString &url() const { return url_; }
    HttpDelivery delivery() const { return delivery_; }
    bool timedOut() const { return status_ == 0 && message().contains(QStringLiteral("timed out")); }
    // The request left and no answer came back: whatever it asked for may or may not have happened.
    bool outcomeUnknown() const { return delivery_ == HttpDelivery::SentNoAnswer; }

private:
    int status_;
    QByteArray body_;
    QString url_;
    HttpDelivery delivery_;
};

// The exchange answered and said no, giving its own reason (Kraken's "EOrder:Insufficient funds",
// Binance's "msg"): nothing happened, and the reason is what the user should read.
class ExchangeRefusalException : public AppException
{
public:
    ExchangeRefusalException(QString message, QString reason) : AppException(std::move(message)), reason_(std::move(reason)) {}
    const QString &reason() const { return reason_; }

private:
    QString reason_;
};

// A relayed exchange request without an API key: nothing is sent.
class KeyNotSetException : public AppException
{
public:
    explicit KeyNotSetException(const QString &exchange)
        : AppException(QStringLiteral("Key is not set for ") + exchange), exchange_(exchange)
    {
    }
    const QString &exchange() const { return exchange_; }
    QString toString() const { return QStringLiteral("KeyNotSetException{message: ") + message() + QStringLiteral("}"); }

private:
    QString exchange_;
};

// An operation of the connector interface that a connector does not provide. Thrown before any request.
class UnimplementedOperationException : public AppException
{
public:
    explicit UnimplementedOperationException(const QString &operation)
        : AppException(QStringLiteral("Operation not implemented: ") + operation), operation_(operation)
    {
    }
    const QString &operation() const { return operation_; }

private:
    QString operation_;
};

// Malformed data: JSON that does not parse, a field of the wrong kind, a number that is not one.
// source, when given, is the offending text itself (a balance text that is no number), kept apart from
// the message so callers can match the message exactly.
class FormatException : public AppException
{
public:
    using AppException::AppException;
    FormatException(QString message, QString source) : AppException(std::move(message)), source_(std::move(source)) {}
    const QString &source() const { return source_; }

private:
    QString source_;
};

// A request was answered with a success status, but the answer confirms nothing that can be read: no
// result, no order id, no JSON at all, or a body packed in an encoding nobody asked for. The request did
// leave, so whatever it asked for may stand: for a money action this is never a refusal. A
// FormatException for the callers that only care that the answer was malformed.
class UnconfirmedAnswerException : public FormatException
{
public:
    using FormatException::FormatException;
};

// The secure store or the preferences store could not be read or written.
class StoreException : public AppException
{
public:
    using AppException::AppException;
};

// The secure store answered, but what it holds cannot be read (the list of profiles is no longer JSON).
// A StoreException, so every place that carries on without the store carries on here too; where the
// user is told, the message names the damaged entry instead of blaming the keyring or the password.
class DamagedStoreException : public StoreException
{
public:
    DamagedStoreException(QString message, QString entry) : StoreException(std::move(message)), entry_(std::move(entry)) {}
    // The entry of the secure store that is damaged ("profiles").
    const QString &entry() const { return entry_; }

private:
    QString entry_;
};
