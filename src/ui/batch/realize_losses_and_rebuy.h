#pragma once
// Sells the given positions and buys the same amounts back at once, so that their loss is realized
// while the holdings stay. The user opens the summary, slides to confirm, and follows the run in
// time-stamped status lines; a position whose sale failed is not bought back. The run ends on the main
// window with its tally; the cards here only show the positions.
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class AspectRatioGridLayout;
class MainState;
class PushedPageBar;
class QLabel;
class QPushButton;
class QScrollArea;
class SubmitSliderButton;

class RealizeLossesAndRebuy : public QWidget
{
    Q_OBJECT
public:
    RealizeLossesAndRebuy(std::shared_ptr<MainState> mainState, QList<Order> orders, ScreenServices services,
                          QWidget *parent = nullptr);

    bool summaryShown() const { return summaryShown_; }
    bool statusShown() const { return statusShown_; }
    bool running() const { return running_; }
    bool finished() const { return finished_; }
    const QStringList &statusLines() const { return lines_; }
    SubmitSliderButton *slider() const { return slider_; }

    void setSummaryShown(bool shown);
    // The slide's action.
    QCoro::Task<bool> realize();

    // Columns of the position grid at this content width.
    static int columnsFor(int contentWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addLine(const QString &line);
    // Closes this screen and whatever stands between it and the main window.
    void leaveToMainWindow();
    void redraw();
    void relayoutGrid();
    void applyColours();

    std::shared_ptr<MainState> state_;
    QList<Order> orders_;
    ScreenServices services_;
    bool summaryShown_ = false;
    bool statusShown_ = false;
    bool running_ = false;
    bool finished_ = false;
    QStringList lines_;

    PushedPageBar *bar_ = nullptr;
    QWidget *back_ = nullptr;
    QWidget *content_ = nullptr;
    QWidget *showSummaryCard_ = nullptr;
    AspectRatioGridLayout *grid_ = nullptr;
    QWidget *summary_ = nullptr;
    QLabel *loss_ = nullptr;
    QLabel *count_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
    QScrollArea *statusScroll_ = nullptr;
    QLabel *statusText_ = nullptr;
    QPushButton *done_ = nullptr;
};
