#pragma once
// What the signed-in user works with at this moment, as one fact: who, which profile, the exchange the
// selector shows, and the connector that trades on it (it holds that exchange's key pair and its
// base-currency setting).
//
// Nothing here is ever patched field by field. Choosing an exchange, saving or deleting a key pair and a
// base-currency change replace the whole (replace(), renew()); sign-out, opening a profile and deleting
// the active profile end it with its window. Each replacement gets a new id, unique in the process: a
// figure loaded under one id belongs to that session only, and whoever caches it checks isCurrent(id)
// before writing. changed() follows every replacement, and also describe(), which only names the
// exchange of a connector that stays (the id stays too: its figures are still right).
#include "api/i_exchange_api.h"
#include "model/exchange.h"
#include "model/user.h"
#include "storage/key_storage.h"

#include <QObject>

#include <memory>
#include <optional>

class Session : public QObject
{
    Q_OBJECT
public:
    struct Facts
    {
        User user;
        KeyStorage::Profile profile;
        // The entry the selector shows; nothing until the exchange list is known, and nothing while no
        // exchange has a stored key pair (the connector then is a Kraken one without a pair).
        std::optional<Exchange> exchange;
        std::shared_ptr<IExchangeAPI> connector;
    };

    explicit Session(Facts facts, QObject *parent = nullptr);

    quint64 id() const { return id_; }
    bool isCurrent(quint64 id) const { return id == id_; }
    const Facts &facts() const { return facts_; }
    const std::shared_ptr<IExchangeAPI> &connector() const { return facts_.connector; }
    const std::optional<Exchange> &exchange() const { return facts_.exchange; }

    // A new session in place of this one.
    void replace(Facts next);
    // The same facts under a new id, when the session is still `expected`: the connector's setting (its
    // base currency) changed under it, so every figure loaded before is in the wrong currency. Answers
    // whether it renewed.
    bool renew(quint64 expected);
    // Names the exchange of the connector that stays. Nothing happens when it already shows that entry.
    void describe(std::optional<Exchange> exchange);

signals:
    void changed();

private:
    static quint64 nextId();

    Facts facts_;
    quint64 id_;
};
