#pragma once
// The pages of the main window and the one factory that makes them. Pages that later work builds are
// stub pages here; each is replaced in defaultPage() when its screen exists. The factory is
// process-wide and replaceable as a whole (tests put recording pages behind it).
#include "ui/kit/screen_services.h"

#include <QString>

#include <functional>
#include <memory>

class MainState;
class QWidget;
class SearchText;

namespace ShellPages {

enum Index : int { portfolio = 0, trade = 1, assets = 2, history = 3, profile = 4, notifications = 5 };
inline constexpr int kRailEntries = 5;
inline constexpr int kPageCount = 6;
// The page shown after sign-in.
inline constexpr int kFirstPage = assets;

// What a page is made with.
struct Context
{
    std::shared_ptr<MainState> state;
    ScreenServices services;
    // Shows another page of the window (the Portfolio tab's asset rows lead to the Assets page).
    std::function<void(int index)> changeTab;
    // The window's shared search text (the Trade page's asset search).
    SearchText *search = nullptr;
};

using Factory = std::function<QWidget *(int index, const Context &context)>;

// The class name of each page, as the debug log names it ("MeineAssets" for index 2).
QString pageName(int index);
// The rail's label of an entry (index 0 to 4).
QString railLabel(int index);

QWidget *defaultPage(int index, const Context &context);
const Factory &factory();
void setFactory(Factory factory);
void resetFactory();

} // namespace ShellPages
