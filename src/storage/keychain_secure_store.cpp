/*
 * Keeps the whole map in one keyring item, so a read or a write moves every entry at once. On the
 * way out encode turns the map into JSON text, and on the way back decode checks and rebuilds it.
 * Each operation starts a job, suspends until it finishes and looks at its error before going on.
 */
#include "storage/keychain_secure_store.h"

#include "core/exceptions.h"
#include "core/json.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

// The coroutine resumes from inside the job's finished signal, so a plain delete could destroy the
// sender while it is still emitting.
struct JobDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobT>
std::unique_ptr<JobT, JobDeleter> makeJob(const QString &service, const QString &item)
{
    std::unique_ptr<JobT, JobDeleter> job(new JobT(service));
    // The unique_ptr is the owner; with auto-delete on, the job would also schedule its own
    // deletion after finishing.
    job->setAutoDelete(false);
    // Never the plaintext settings file: a missing keyring must fail, not silently store in the clear.
    job->setInsecureFallback(false);
    job->setKey(item);
    return job;
}

[[noreturn]] void fail(const QKeychain::Job &job, const QString &action)
{
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
        throw StoreException(QStringLiteral("Secure store unavailable: no Secret Service answered on the session bus "
                                            "(start a keyring such as gnome-keyring) while trying to ")
                             + action + QStringLiteral(": ") + job.errorString());
    case QKeychain::AccessDenied:
        throw StoreException(QStringLiteral("Secure store refused access while trying to ") + action
                             + QStringLiteral(": ") + job.errorString());
    default:
        throw StoreException(QStringLiteral("Secure store failed to ") + action + QStringLiteral(" (no Secret Service answered?): ")
                             + job.errorString());
    }
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QString item)
    : service_(std::move(service)), item_(std::move(item))
{
}

QString KeychainSecureStore::encode(const SecureEntries &entries)
{
    Json object = Json::object();
    // Text goes through UTF-8 in both directions. An empty map becomes {}, which decode reads back
    // as empty.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return JsonText::dumpString(object);
}

SecureEntries KeychainSecureStore::decode(const QString &text)
{
    Json object;
    try {
        object = JsonText::parse(text);
    } catch (const FormatException &) {
        // The parser's message may quote the item, and the item holds secrets.
        throw StoreException(QStringLiteral("Secure store item is damaged: not JSON"));
    }
    if (!object.is_object())
        throw StoreException(QStringLiteral("Secure store item is damaged: not a JSON object"));
    SecureEntries entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One bad value rejects the whole item: a partly read map, once written back, would drop
        // the skipped entries.
        if (!it.value().is_string())
            throw StoreException(QStringLiteral("Secure store item is damaged: a value is not a text"));
        entries.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    }
    return entries;
}

QCoro::Task<SecureEntries> KeychainSecureStore::readAll()
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, item_);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    // A keyring without the item is an empty store. Other errors must throw, since taking them for
    // an empty map would let a following write replace everything stored.
    if (job->error() == QKeychain::EntryNotFound)
        co_return SecureEntries();
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("read"));
    co_return decode(job->textData());
}

// Replaces the item, so entries must be the full map: a key left out is gone afterwards.
QCoro::Task<void> KeychainSecureStore::writeAll(SecureEntries entries)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, item_);
    job->setTextData(encode(entries));
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("write"));
}

QCoro::Task<void> KeychainSecureStore::removeItem()
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, item_);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    // Removing an item that is not there counts as success, so the call can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, QStringLiteral("delete"));
}
