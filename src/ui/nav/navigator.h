#pragma once
// The page stack of a window: push a page and await what it hands back when it is popped.
//
// Every push completes exactly once: with the pop's result, or with an empty QVariant when the page
// leaves the stack any other way (replace, popToFirst, reset, the page being deleted, the navigator
// going away). So no coroutine awaiting a push can hang. The completion is delivered from the event
// loop, never from inside pop()/reset(), so the awaiting code cannot re-enter the navigator while it
// rearranges the stack. Callers await a push through runFor, which drops the result when the pusher
// has closed meanwhile.
//
// Pages removed from the stack are deleted (deleteLater).
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class QWidget;

class Navigator : public QObject
{
    Q_OBJECT

public:
    // Works on the pages of stack, which must start empty (the first push, replace or reset puts the
    // root page). The stack is not owned.
    explicit Navigator(QStackedWidget *stack, QObject *parent = nullptr);
    ~Navigator() override;

    // Shows page on top and completes when the page leaves the stack (see above). The navigator takes
    // ownership of page.
    QCoro::Task<QVariant> push(QWidget *page);
    // Puts page in place of the top page (or as the root of an empty stack).
    void replace(QWidget *page);
    // Removes the top page, completing its push with result. The root page is never popped: answers
    // false and changes nothing when only one page (or none) is there.
    bool pop(QVariant result = {});
    // Removes every page above the root.
    void popToFirst();
    // Replaces the whole stack by newRoot (sign-out, change of profile).
    void reset(QWidget *newRoot);

    QWidget *current() const;
    int depth() const { return static_cast<int>(entries_.size()); }
    QStackedWidget *stack() const { return stack_; }

signals:
    // The page now shown (nullptr when the stack became empty).
    void currentChanged(QWidget *page);

public:
    struct Completion;

private:
    struct Entry
    {
        QPointer<QWidget> page;
        std::shared_ptr<Completion> completion;
    };

    void add(QWidget *page, std::shared_ptr<Completion> completion);
    // Takes the top entry off the stack, deletes its page and completes its push with result.
    void removeTop(const QVariant &result);
    void pageDestroyed(QObject *page);
    void showTop();

    QPointer<QStackedWidget> stack_;
    std::vector<Entry> entries_;
};
