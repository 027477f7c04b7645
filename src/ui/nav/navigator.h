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
//
// A screen closes itself with close(this, result), never with pop(): while its request ran, the user
// may have opened another page above it (Chart, Details), and pop() would close that one instead. A
// screen that goes back to the main window does so by name (returnToMainWindow), never by "the root":
// after the e-mail check the root can be the sign-in page.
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
    // Removes page and every page above it, completing page's push with result (the pages above get
    // empty results). Answers false and changes nothing when page is not on the stack or is the root.
    bool close(QWidget *page, QVariant result = {});
    // Removes every page above the topmost page named objectName. Answers false and changes nothing
    // when no page on the stack has that name.
    bool returnTo(const QString &objectName);
    // returnTo the main window (the page named IntegrationKeys::getKey(IntegrationKey::bottom)).
    bool returnToMainWindow();
    // Whether page is on the stack now.
    bool contains(const QWidget *page) const;
    // The page on the stack that is widget or holds it (a button on a page), or nullptr.
    QWidget *pageOf(QWidget *widget) const;

    // Removes the top page, completing its push with result. The root page is never popped: answers
    // false and changes nothing when only one page (or none) is there. Only for a page that knows it
    // is on top (a back button of the shown page); a screen closing itself after a wait uses close().
    bool pop(QVariant result = {});
    // Removes every page above the root. Screens do not use it: the root is not always the main window
    // (use returnToMainWindow).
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
    // The index of page on the stack, or -1.
    int indexOf(const QWidget *page) const;
    void pageDestroyed(QObject *page);
    // The stack widget is being destroyed (its pages die with it): stop following it and its pages.
    void stackDestroyed();
    void showTop();

    QPointer<QStackedWidget> stack_;
    std::vector<Entry> entries_;
};
