#pragma once
// The main window after sign-in: the navigation rail at the left and the selected page beside it.
// Only the shown page lives: selecting another closes the shown one and makes the selected one afresh
// through ShellPages::factory(). At opening it shows the server notice, checks that an API key is set
// up (after the first frame) and fetches the extended balance map 15 seconds later.
//
// Every request and delay it starts goes through runFor, so none touches the window after it closed.
#include "ui/kit/screen_services.h"
#include "ui/shell/shell_pages.h"

#include <QWidget>

#include <chrono>
#include <memory>

class MainState;
class NavigationRail;
class SearchText;
class ServerNoticeBar;

class BottomBarScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kBalanceFetchDelay{15};
    // The rail shows its labels while the window is wider than this.
    static constexpr int kExtendedRailAbove = 1500;

    BottomBarScreen(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    int selectedIndex() const { return selected_; }
    QWidget *currentPage() const { return page_; }
    NavigationRail *rail() const { return rail_; }
    ServerNoticeBar *noticeBar() const { return notice_; }
    SearchText *searchText() const { return search_; }
    const std::shared_ptr<MainState> &state() const { return state_; }

    // A rail selection: logs it, clears the shared search text and shows the page.
    void selectFromRail(int index);
    // The pages' tab-change callback: shows the page, nothing else.
    void changeTab(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int index);
    void checkForServerMessage();
    void checkIfApiKeysAreSetup();
    void checkScheduler();
    void checkAccountBalance();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    int selected_ = ShellPages::kFirstPage;
    NavigationRail *rail_ = nullptr;
    QWidget *pageHolder_ = nullptr;
    QWidget *page_ = nullptr;
    ServerNoticeBar *notice_ = nullptr;
    SearchText *search_ = nullptr;
};
