#pragma once
// The holdings on the current exchange: a ring with one slice per asset sized by its value and the
// portfolio total in its hole, and under it a table of the same assets. A row leads to the Assets tab
// filtered by that asset. The data is the backend's account summary; it loads when the chart starts and
// again when the page hands it another exchange.
#include "ui/portfolio/doughnut_rules.h"

#include <QWidget>

#include <functional>
#include <memory>

class DoughnutView;
class MainState;
class QBoxLayout;
class QFrame;
class QLabel;
class QTableWidget;

class TransactionChart : public QWidget
{
    Q_OBJECT
public:
    // The page index the rows lead to (the Assets page of the main window).
    static constexpr int kAssetsPage = 2;

    TransactionChart(std::shared_ptr<MainState> mainState, QString exchangeName, std::function<void(int)> onSelect,
                     QWidget *parent = nullptr);

    // The page's redraw: loads again only when the exchange changed.
    using QWidget::update;
    void update(const QString &exchangeName);

    const DoughnutRules::Model &model() const { return model_; }
    DoughnutView *doughnut() const { return doughnut_; }
    QTableWidget *table() const { return table_; }
    QLabel *headingLabel() const { return heading_; }
    // How many loads were started (a rebuild with the same exchange starts none).
    int loadsStarted() const { return loads_; }
    // True once the latest load has ended, well or badly.
    bool idle() const { return pending_ == 0; }

    // A tap on a table row.
    void selectRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadChartData();
    void applyAnswer(int generation, const QList<AccountAssetInfo> &answer);
    void refresh();
    void refreshCentre();
    QString centreText() const;
    void applyColours();

    std::shared_ptr<MainState> state_;
    QString exchangeName_;
    std::function<void(int)> onSelect_;
    DoughnutRules::Model model_;
    int generation_ = 0;
    int loads_ = 0;
    int pending_ = 0;
    QBoxLayout *cards_ = nullptr;
    QFrame *doughnutCard_ = nullptr;
    QWidget *tableColumn_ = nullptr;
    DoughnutView *doughnut_ = nullptr;
    QLabel *heading_ = nullptr;
    QFrame *tableCard_ = nullptr;
    QTableWidget *table_ = nullptr;
};
