// The long list answers of the backend are read on a worker thread, text included: a large answer must
// not hold up the window while it is turned into JSON.
#include "api/backend_api.h"

#include "core/exceptions.h"
#include "fakes/fake_backend.h"
#include "support/async.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>

namespace {

// Keeps the one thread that worker jobs may use busy until released, so a job that was handed to the
// workers visibly waits, while work done on this thread goes ahead.
class HeldWorkers
{
public:
    HeldWorkers() : pool_(QThreadPool::globalInstance()), maxThreads_(pool_->maxThreadCount())
    {
        pool_->setMaxThreadCount(1);
        // The job owns the semaphores with this object: it may still be leaving acquire() when this
        // object is gone.
        pool_->start([running = running_, gate = gate_] {
            running->release();
            gate->acquire();
        });
        running_->acquire();
    }
    ~HeldWorkers()
    {
        release();
        pool_->setMaxThreadCount(maxThreads_);
    }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    void release()
    {
        if (!released_)
            gate_->release();
        released_ = true;
    }

private:
    QThreadPool *pool_;
    int maxThreads_;
    std::shared_ptr<QSemaphore> running_ = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
    bool released_ = false;
};

template<typename T>
QCoro::Task<void> track(QCoro::Task<T> task, bool &done, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

struct ListCall
{
    const char *path;
    std::function<QCoro::Task<void>(BackendAPI &, bool &, std::exception_ptr &)> start;
};

TEST(BackendListParsing, ListAnswersAreReadOnAWorkerFromTheirText)
{
    const ListCall calls[] = {
        {"/api/kraken-order",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getAssets(AssetQuery{}), done, error);
         }},
        {"/api/kraken-order/account",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getAccountInfo(QStringLiteral("Kraken")), done, error);
         }},
        {"/api/history",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getHistory(QStringLiteral("Kraken"), QString(), QString()), done, error);
         }},
        {"/api/ticker",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getTickerInfo(QStringLiteral("EUR"), QStringLiteral("Kraken"), QStringLiteral("id")),
                          done, error);
         }},
        {"/api/ticker/search",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.searchTickerInfo(QStringLiteral("BTC"), QStringLiteral("Kraken")), done, error);
         }},
        {"/api/ticker-info-package",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getTickerInfoPackages(), done, error);
         }},
        {"/api/exchange/Kraken/fiat",
         [](BackendAPI &api, bool &done, std::exception_ptr &error) {
             return track(api.getSupportedCurrencies(QStringLiteral("Kraken")), done, error);
         }},
    };

    FakeBackend backend;
    backend.requireAuth = false;
    BackendOptions options;
    options.baseUrl = backend.baseUrl();
    options.accountStatusPath = backend.accountStatusPath();
    options.timeouts = {2000, 2000, 2000};
    auto api = BackendAPI::create(User(QString::fromLatin1(FakeBackend::kDemoEmail),
                                       QString::fromLatin1(FakeBackend::kDemoPassword)),
                                  options);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return HttpHeaderList::find(api->headers(), "authorization").value_or("").startsWith("Bearer ");
    }));

    for (const ListCall &call : calls) {
        SCOPED_TRACE(call.path);
        const QString path = QString::fromLatin1(call.path);
        // Cut off in the middle: only reading the text can fail it.
        backend.server().on("GET", path, FakeResponse::text(R"({"content":[{"id":1},)", 200, "application/json"));

        HeldWorkers workers;
        bool done = false;
        std::exception_ptr error;
        auto running = call.start(*api, done, error);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !backend.server().requestsTo("GET", path).isEmpty(); }));
        // A later answer on the same client, read on this thread: by the time it is in, the list answer
        // that was sent before it has arrived as well.
        try {
            TestAsync::await(api->getHistoryDetail(1));
        } catch (const std::exception &) {
        }
        EXPECT_FALSE(done) << "the list answer was read on the window's thread";

        workers.release();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }));
        ASSERT_TRUE(error);
        EXPECT_THROW(std::rethrow_exception(error), FormatException);
    }
}

} // namespace
