#include "ui/nav/navigator.h"

#include "core/integration_key.h"

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <coroutine>
#include <utility>

// The shared end of one push: the result and the suspended push coroutine waiting for it.
struct Navigator::Completion : std::enable_shared_from_this<Navigator::Completion>
{
    bool done = false;
    QVariant result;
    std::coroutine_handle<> waiter;

    void complete(const QVariant &value)
    {
        if (done)
            return;
        done = true;
        result = value;
        // Keeps itself alive until the waiter has run.
        QTimer::singleShot(0, [self = shared_from_this()]() {
            if (auto handle = std::exchange(self->waiter, {}))
                handle.resume();
        });
    }
};

namespace {

struct CompletionAwaiter
{
    std::shared_ptr<Navigator::Completion> completion;

    bool await_ready() const noexcept { return completion->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { completion->waiter = handle; }
    QVariant await_resume() const { return completion->result; }
};

} // namespace

Navigator::Navigator(QStackedWidget *stack, QObject *parent) : QObject(parent), stack_(stack)
{
    // A QWidget announces its end before it deletes its children: from then on the stack is no longer
    // a QStackedWidget, and its dying pages must not make the navigator show anything on it.
    if (stack_)
        connect(stack_, &QObject::destroyed, this, &Navigator::stackDestroyed);
}

Navigator::~Navigator()
{
    // Pages stay with the stack widget (which deletes them with itself); pending pushes end empty.
    for (auto &entry : entries_) {
        if (entry.page)
            disconnect(entry.page, nullptr, this, nullptr);
        entry.completion->complete({});
    }
}

QCoro::Task<QVariant> Navigator::push(QWidget *page)
{
    auto completion = std::make_shared<Completion>();
    add(page, completion);
    // A named awaiter: GCC 12 destroys an aggregate temporary inside "co_return co_await" twice.
    CompletionAwaiter awaiter{completion};
    QVariant result = co_await awaiter;
    co_return result;
}

void Navigator::replace(QWidget *page)
{
    if (!entries_.empty())
        removeTop({});
    auto completion = std::make_shared<Completion>();
    add(page, completion);
}

bool Navigator::close(QWidget *page, QVariant result)
{
    const int index = indexOf(page);
    if (index <= 0)
        return false;
    while (static_cast<int>(entries_.size()) > index + 1)
        removeTop({});
    removeTop(result);
    showTop();
    return true;
}

bool Navigator::returnTo(const QString &objectName)
{
    for (int index = static_cast<int>(entries_.size()) - 1; index >= 0; --index) {
        const QWidget *page = entries_[index].page.data();
        if (!page || page->objectName() != objectName)
            continue;
        if (index == static_cast<int>(entries_.size()) - 1)
            return true;
        while (static_cast<int>(entries_.size()) > index + 1)
            removeTop({});
        showTop();
        return true;
    }
    return false;
}

bool Navigator::returnToMainWindow()
{
    return returnTo(IntegrationKeys::getKey(IntegrationKey::bottom));
}

bool Navigator::contains(const QWidget *page) const
{
    return indexOf(page) >= 0;
}

QWidget *Navigator::pageOf(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (contains(w))
            return w;
    }
    return nullptr;
}

int Navigator::indexOf(const QWidget *page) const
{
    if (!page)
        return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].page.data() == page)
            return static_cast<int>(i);
    }
    return -1;
}

bool Navigator::pop(QVariant result)
{
    if (entries_.size() <= 1)
        return false;
    removeTop(result);
    showTop();
    return true;
}

void Navigator::popToFirst()
{
    if (entries_.size() <= 1)
        return;
    while (entries_.size() > 1)
        removeTop({});
    showTop();
}

void Navigator::reset(QWidget *newRoot)
{
    while (!entries_.empty())
        removeTop({});
    auto completion = std::make_shared<Completion>();
    add(newRoot, completion);
}

QWidget *Navigator::current() const
{
    return entries_.empty() ? nullptr : entries_.back().page.data();
}

void Navigator::add(QWidget *page, std::shared_ptr<Completion> completion)
{
    entries_.push_back(Entry{page, std::move(completion)});
    if (stack_ && page) {
        stack_->addWidget(page);
        connect(page, &QObject::destroyed, this, &Navigator::pageDestroyed);
    }
    showTop();
}

void Navigator::removeTop(const QVariant &result)
{
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    if (entry.page) {
        disconnect(entry.page, nullptr, this, nullptr);
        if (stack_)
            stack_->removeWidget(entry.page);
        entry.page->hide();
        entry.page->deleteLater();
    }
    entry.completion->complete(result);
}

void Navigator::pageDestroyed(QObject *page)
{
    // A page deleted by someone else leaves the stack like a pop without result.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->page.data() == page || it->page.isNull()) {
            auto completion = it->completion;
            entries_.erase(it);
            completion->complete({});
            showTop();
            return;
        }
    }
}

void Navigator::stackDestroyed()
{
    // The pages go with the stack; their pushes end empty (from the event loop, as always).
    stack_.clear();
    for (auto &entry : entries_) {
        if (entry.page)
            disconnect(entry.page, nullptr, this, nullptr);
        entry.completion->complete({});
    }
    // No currentChanged: whoever listens is most likely going down with the same window.
    entries_.clear();
}

void Navigator::showTop()
{
    QWidget *top = current();
    if (stack_ && top)
        stack_->setCurrentWidget(top);
    emit currentChanged(top);
}
