/*
 * Exercises a navigator that keeps a stack of pages in a QStackedWidget, where a push hands back a
 * task that ends when its page leaves. The tests push pages, take them away by pop, close,
 * replace, reset, direct deletion or the end of the navigator or of the stack, and then check
 * which page shows, what the pusher received and whether the widget is gone. Results travel
 * through the event loop, so a test spins until the outcome arrives. A page that leaves without a
 * result gives its pusher an invalid QVariant.
 */
#include "ui/nav/navigator.h"

#include "core/integration_key.h"

#include "support/async.h"
#include "ui/kit/run_for.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What a pusher saw of its push: nothing yet, or the result.
struct PushOutcome
{
    // Empty until the callback runs. A push that ended without a result holds an invalid QVariant
    // here, so the optional is what tells the two apart.
    std::optional<QVariant> result;
    bool done() const { return result.has_value(); }
};

// Shared by the tests: one navigator over one stack, with a root page already in place, so depth
// starts at 1. Members are destroyed in reverse order: outcomes, pusher, navigator, stack. The
// pusher is gone before the navigator completes what is still pending, so no callback writes into
// a freed outcome.
class NavigatorTest : public ::testing::Test
{
protected:
    QStackedWidget stack;
    Navigator nav{&stack};
    QObject pusher; // stands for the screen that pushed

    NavigatorTest() { nav.reset(page("root")); }

    static QWidget *page(const char *name)
    {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // Pushes through runFor, as a screen does.
    PushOutcome *push(QWidget *p, QObject *context = nullptr)
    {
        auto *outcome = new PushOutcome;
        // The vector owns the outcome through a unique_ptr, so the pointer given to the callback
        // and the test stays valid when later pushes make the vector grow.
        outcomes_.emplace_back(outcome);
        runFor(context ? context : &pusher, nav.push(p), [outcome](QVariant v) { outcome->result = std::move(v); });
        return outcome;
    }

    static bool settle(const std::function<bool()> &pred) { return TestAsync::spinUntil(pred, 2000); }

    // Removed pages may wait for a deferred deletion, which an ordinary round of event processing
    // can leave pending; sending these events here lets a QPointer to the page turn null before it
    // is checked.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString currentName() const { return nav.current() ? nav.current()->objectName() : QString(); }

private:
    std::vector<std::unique_ptr<PushOutcome>> outcomes_;
};

TEST_F(NavigatorTest, PushShowsThePageAndPopDeliversItsResult)
{
    QPointer<QWidget> detail = page("detail");
    PushOutcome *outcome = push(detail);
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(stack.currentWidget(), detail);
    EXPECT_FALSE(outcome->done());

    EXPECT_TRUE(nav.pop(QStringLiteral("key-set")));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(currentName(), "root");
    EXPECT_EQ(stack.currentWidget(), nav.current());
    // Delivered from the event loop, not from inside pop().
    EXPECT_FALSE(outcome->done());
    ASSERT_TRUE(settle([&] { return outcome->done(); }));
    EXPECT_EQ(outcome->result->toString(), "key-set");

    flushDeletes();
    EXPECT_TRUE(detail.isNull());
}

TEST_F(NavigatorTest, NestedPushesCompleteInTheirOwnOrder)
{
    PushOutcome *first = push(page("a"));
    PushOutcome *second = push(page("b"));
    EXPECT_EQ(nav.depth(), 3);
    // Only the top push ends: b's pusher gets 2 while a's keeps waiting until its own page is
    // popped.
    nav.pop(2);
    ASSERT_TRUE(settle([&] { return second->done(); }));
    EXPECT_EQ(second->result->toInt(), 2);
    EXPECT_FALSE(first->done());
    EXPECT_EQ(currentName(), "a");
    nav.pop(); // no result
    ASSERT_TRUE(settle([&] { return first->done(); }));
    EXPECT_FALSE(first->result->isValid());
}

TEST_F(NavigatorTest, RootIsNeverPopped)
{
    EXPECT_FALSE(nav.pop(1));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(currentName(), "root");
}

TEST_F(NavigatorTest, PagesRemovedWithoutAPopCompleteTheirPushEmpty)
{
    struct Case
    {
        const char *name;
        std::function<void(Navigator &)> remove;
        QString shownAfter;
        int depthAfter;
    };
    // Each case starts from root, lower and top, a depth of 3. Replacing swaps the top page and
    // keeps 3, the other two leave one page.
    const Case cases[] = {
        {"replace", [](Navigator &n) { n.replace(page("replacement")); }, "replacement", 3},
        {"popToFirst", [](Navigator &n) { n.popToFirst(); }, "root", 1},
        {"reset", [](Navigator &n) { n.reset(page("signin")); }, "signin", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nav.reset(page("root"));
        PushOutcome *lower = push(page("lower"));
        QPointer<QWidget> top = page("top");
        PushOutcome *upper = push(top);
        c.remove(nav);
        EXPECT_EQ(nav.depth(), c.depthAfter);
        EXPECT_EQ(currentName(), c.shownAfter);
        EXPECT_EQ(stack.currentWidget(), nav.current());
        ASSERT_TRUE(settle([&] { return upper->done(); }));
        EXPECT_FALSE(upper->result->isValid());
        flushDeletes();
        EXPECT_TRUE(top.isNull());
        // replace only touches the top page; the others clear every page above the root or all of them.
        if (c.depthAfter == 3)
            EXPECT_FALSE(lower->done());
        else
            ASSERT_TRUE(settle([&] { return lower->done(); }));
    }
}

TEST_F(NavigatorTest, ResetDeletesTheOldRootAndLeavesOnlyTheNewOne)
{
    QPointer<QWidget> oldRoot = nav.current();
    nav.reset(page("main"));
    flushDeletes();
    EXPECT_TRUE(oldRoot.isNull());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(currentName(), "main");
}

TEST_F(NavigatorTest, PusherClosedBeforeThePopIsNotCalledBack)
{
    auto *screen = new QObject;
    bool called = false;
    runFor(screen, nav.push(page("dialog")), [&called](QVariant) { called = true; });
    delete screen;
    nav.pop(QStringLiteral("deleted"));
    // Give the completion every chance to arrive.
    PushOutcome *marker = push(page("marker"));
    // The marker is popped after the dialog, so once its result has arrived, a callback for the
    // dialog would have come too.
    nav.pop(1);
    ASSERT_TRUE(settle([&] { return marker->done(); }));
    EXPECT_FALSE(called);
}

TEST_F(NavigatorTest, PageDeletedByItsOwnerLeavesTheStackLikeAnEmptyPop)
{
    QWidget *doomed = page("doomed");
    PushOutcome *outcome = push(doomed);
    // Deleted directly, without asking the navigator, which must notice it by itself: the depth
    // drops at once, and the empty result follows through the event loop.
    delete doomed;
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(currentName(), "root");
    ASSERT_TRUE(settle([&] { return outcome->done(); }));
    EXPECT_FALSE(outcome->result->isValid());
}

TEST_F(NavigatorTest, AwaitingCodeMayPushAgainRightAway)
{
    // A screen that opens the next page as soon as the previous one returned.
    int secondDepth = 0;
    // What the coroutine uses comes in as reference parameters to objects of the test, which
    // outlive the task. Depth goes from 1 to 2 with step1, to 1 after the outer pop, to 2 with
    // step2 and back to 1.
    auto flow = [](Navigator &n, int &depthSeen) -> QCoro::Task<QVariant> {
        co_await n.push(page("step1"));
        auto next = n.push(page("step2"));
        depthSeen = n.depth();
        // Popped before anyone awaits the push: the task keeps the result until the next line
        // takes it.
        n.pop(QStringLiteral("done"));
        co_return co_await std::move(next);
    };
    auto task = flow(nav, secondDepth);
    // The flow has already run to its first co_await, so step1 is on the stack and this pop lets
    // it go on.
    nav.pop();
    EXPECT_EQ(TestAsync::await(std::move(task)).toString(), "done");
    EXPECT_EQ(secondDepth, 2);
    EXPECT_EQ(nav.depth(), 1);
}

TEST(NavigatorLifetime, DestroyedNavigatorCompletesPendingPushesEmpty)
{
    QStackedWidget stack;
    auto nav = std::make_unique<Navigator>(&stack);
    nav->reset(new QWidget);
    std::optional<QVariant> result;
    QObject pusher;
    runFor(&pusher, nav->push(new QWidget), [&result](QVariant v) { result = std::move(v); });
    // This is the unique_ptr's reset, which destroys the navigator; Navigator::reset would put in
    // a new root.
    nav.reset();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }, 2000));
    EXPECT_FALSE(result->isValid());
}

} // namespace

namespace {

class NavigatorCloseTest : public NavigatorTest
{
};

TEST_F(NavigatorCloseTest, ClosingAPageRemovesItAndWhatStandsAboveIt)
{
    // The buy screen closes itself after its order, while the user opened Chart above it meanwhile.
    struct Case
    {
        const char *name;
        int closeIndex; // of the pages pushed above the root: 0 = "screen", 1 = "chart", 2 = "details"
        QString shownAfter;
        int depthAfter;
    };
    // The depth left is closeIndex + 1, the root and the pages up to the one below the closed
    // page: closing 1, the chart, leaves root and screen, so 2.
    const Case cases[] = {
        {"the top page itself", 2, "chart", 3},
        {"a page under one other", 1, "screen", 2},
        {"a page under two others", 0, "root", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nav.reset(page("root"));
        QPointer<QWidget> pages[] = {page("screen"), page("chart"), page("details")};
        PushOutcome *outcomes[3];
        for (int i = 0; i < 3; ++i)
            outcomes[i] = push(pages[i]);
        EXPECT_TRUE(nav.close(pages[c.closeIndex], QStringLiteral("sold")));
        EXPECT_EQ(nav.depth(), c.depthAfter);
        EXPECT_EQ(currentName(), c.shownAfter);
        EXPECT_EQ(stack.currentWidget(), nav.current());
        ASSERT_TRUE(settle([&] { return outcomes[c.closeIndex]->done(); }));
        EXPECT_EQ(outcomes[c.closeIndex]->result->toString(), "sold");
        for (int i = 0; i < 3; ++i) {
            if (i > c.closeIndex) {
                ASSERT_TRUE(settle([&] { return outcomes[i]->done(); }));
                EXPECT_FALSE(outcomes[i]->result->isValid()) << "a page above gets an empty result";
            } else if (i < c.closeIndex) {
                EXPECT_FALSE(outcomes[i]->done()) << "a page below stays";
            }
        }
        flushDeletes();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pages[i].isNull(), i >= c.closeIndex) << i;
    }
}

TEST_F(NavigatorCloseTest, ClosingTheRootOrAPageNotOnTheStackChangesNothing)
{
    QWidget *root = nav.current();
    push(page("screen"));
    QWidget stranger;
    EXPECT_FALSE(nav.close(root));
    EXPECT_FALSE(nav.close(&stranger));
    EXPECT_FALSE(nav.close(nullptr));
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(currentName(), "screen");
}

TEST_F(NavigatorCloseTest, AClosedPageClosedAgainIsRefused)
{
    // Two completions of one order (the order answered, the user pressed Back meanwhile) close once.
    QWidget *screen = page("screen");
    push(screen);
    push(page("other"));
    ASSERT_TRUE(nav.close(screen));
    // The first close took the other page along, from depth 3 to 1; the second finds no such page
    // and must not remove the root instead.
    EXPECT_FALSE(nav.close(screen));
    EXPECT_EQ(nav.depth(), 1);
}

TEST_F(NavigatorCloseTest, ReturnToByNameKeepsTheTopmostPageOfThatName)
{
    // After the e-mail check the root may be the sign-in page: "the main window" is found by name.
    const QString mainName = IntegrationKeys::getKey(IntegrationKey::bottom);
    nav.reset(page("Login"));
    nav.reset(page("Login"));
    QWidget *main = page(mainName.toLatin1().constData());
    push(main);
    PushOutcome *buy = push(page("BuyCrypto"));
    push(page("chart"));
    // Root, main, buy and chart make 4; the two above main go, which leaves 2.
    EXPECT_TRUE(nav.returnToMainWindow());
    EXPECT_EQ(nav.current(), main);
    EXPECT_EQ(nav.depth(), 2) << "the page under the main window stays";
    ASSERT_TRUE(settle([&] { return buy->done(); }));
    EXPECT_FALSE(buy->result->isValid());
    // Already on top: nothing to remove, still true.
    EXPECT_TRUE(nav.returnTo(mainName));
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_FALSE(nav.returnTo(QStringLiteral("NoSuchPage")));
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_TRUE(nav.contains(main));
    EXPECT_FALSE(nav.contains(nullptr));
}

TEST(NavigatorLifetime, AStackGoingAwayTakesItsPagesWithoutTheNavigatorShowingThem)
{
    // As at the window's end: the stack deletes its pages while the navigator still lives. Showing
    // the next page then would work on a stack that is no longer a QStackedWidget.
    auto stack = std::make_unique<QStackedWidget>();
    Navigator nav(stack.get());
    nav.reset(new QWidget);
    QObject pusher;
    std::optional<QVariant> result;
    runFor(&pusher, nav.push(new QWidget), [&result](QVariant v) { result = std::move(v); });
    // A second page, so that losing one of them leaves another that could be shown.
    runFor(&pusher, nav.push(new QWidget), [](QVariant) {});
    int shown = 0;
    // Connected after the pushes, so the count holds only changes made while the stack dies.
    QObject::connect(&nav, &Navigator::currentChanged, &pusher, [&shown](QWidget *) { ++shown; });
    stack.reset();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(nav.depth(), 0);
    EXPECT_EQ(nav.stack(), nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }, 2000));
    EXPECT_FALSE(result->isValid());
    EXPECT_FALSE(nav.pop());
}

} // namespace
