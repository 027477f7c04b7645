#pragma once
// The buttons 25 %, 50 %, 75 % and 100 % under an amount field. The owner turns the percentage into an
// amount; the highlight goes when the owner reports an edit of its own (a new edit counter).
#include <QWidget>

#include <functional>

class QPushButton;

class PercentageButtonGroup : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kPercentages[4] = {25.0, 50.0, 75.0, 100.0};

    PercentageButtonGroup(std::function<void(double)> onPercentage, int editCounter, QWidget *parent = nullptr);
    // The owner's rebuild: a changed counter clears the selection.
    void update(int editCounter);
    int selected() const { return selected_; }
    QPushButton *button(int index) const { return buttons_[index]; }

private:
    void choose(int index);
    void applyColours();

    std::function<void(double)> onPercentage_;
    int editCounter_;
    int selected_ = -1;
    QPushButton *buttons_[4];
};
