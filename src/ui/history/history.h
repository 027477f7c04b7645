#pragma once
// The History tab: the user's closed trades on the current exchange for one year or all years, with
// the realized profit and loss, their sum, a tax estimate and the net value above the list; a search
// on the backend side; and the export of the year as a PDF that the backend renders and the desktop
// opens.
//
// Loads may overlap (search, year, exchange, refresh): only the newest one's answer is shown, and the
// sums always belong to the list on screen. Every wait comes from the screen's delay source.
#include "model/history_entity.h"
#include "ui/history/history_rules.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QSize>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class MainState;
class AppTitleWidget;
class HistoryCardView;
class HistoryListModel;
class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class SelectYearWidget;

class History : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{500};

    History(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // Starts a load for the current exchange and this year (every trigger goes through here).
    void getHistory(const QString &year);
    // The year picker's callback.
    void selectYear(const QString &year);
    // The exchange selector's callback (the connector is already replaced).
    void onExchangeChanged();
    // The export button: one export at a time, guarded by the downloading flag of the user's data.
    void exportPdf();

    const QString &year() const { return year_; }
    // The sums of the last load, none while a load runs or after it failed.
    const std::optional<HistoryRules::Sums> &sums() const { return sums_; }
    // Whether the last load reached the backend's cap, so the sums leave older sales out.
    bool capped() const { return capped_; }
    bool isLoading() const { return loading_; }
    // The closed trades on screen (placeholders while the first load is pending) and their view.
    HistoryListModel *listModel() const { return model_; }
    HistoryCardView *listView() const { return list_; }
    // Opens the closed-trade details of the entry in this row (what a click on its card does);
    // placeholders open nothing.
    void openEntry(int row);
    QLineEdit *searchField() const { return search_; }
    QToolButton *exportButton() const { return export_; }
    QToolButton *refreshButton() const { return refresh_; }
    SelectYearWidget *yearPicker() const { return yearPicker_; }
    QLabel *errorLabel() const { return error_; }
    // The large total and the label under it.
    QLabel *totalLabel() const { return total_; }
    QLabel *realizedLabel() const { return realized_; }
    // The six summary values by object name: historyProfit, historyLoss, historyDiff, historyDiffRight,
    // historyTax, historyNet.
    QLabel *summaryValue(const QString &name) const;

    // Tests fix the window size the grid follows; otherwise the grid follows its window.
    void setWindowSize(const QSize &size);
    int columns() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSummary(QWidget *parent);
    void onSearchEdited();
    void showList(const QList<HistoryEntity> &entries);
    void relayout();
    void redraw();
    void refreshExportButton();
    void applyColours();
    QString exchangeName() const;
    QString symbol() const;

    // What a load was for: the sums are shown only while the tab still shows this choice.
    struct Choice
    {
        QString exchange;
        QString year;
        QString search;
        bool operator==(const Choice &) const = default;
    };
    Choice currentChoice() const;

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString year_ = HistoryRules::kAllYears;
    std::optional<HistoryRules::Sums> sums_;
    std::optional<Choice> sumsChoice_;
    bool capped_ = false;
    std::optional<QString> failure_;
    bool loading_ = false;
    bool listShown_ = false;
    quint64 loadGeneration_ = 0;
    quint64 searchGeneration_ = 0;
    QSize windowSize_;
    bool windowSizeFixed_ = false;

    AppTitleWidget *title_ = nullptr;
    QWidget *summary_ = nullptr;
    QList<QLabel *> summaryLabels_;
    QLabel *total_ = nullptr;
    QLabel *realized_ = nullptr;
    QWidget *totalCard_ = nullptr;
    QLabel *heading_ = nullptr;
    SelectYearWidget *yearPicker_ = nullptr;
    QToolButton *export_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QWidget *exportSpinner_ = nullptr;
    QLineEdit *search_ = nullptr;
    QAction *searchIcon_ = nullptr;
    QToolButton *clear_ = nullptr;
    QLabel *error_ = nullptr;
    HistoryListModel *model_ = nullptr;
    HistoryCardView *list_ = nullptr;
};
