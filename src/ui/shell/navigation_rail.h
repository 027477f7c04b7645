#pragma once
// The main window's rail at the left edge: one entry per rail page, an icon with its label as tooltip,
// and the labels beside the icons while extended. The selected entry carries the indicator; while a
// page without an entry is shown, no entry is marked.
#include <QWidget>

#include <QList>

class QButtonGroup;
class QToolButton;

class NavigationRail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 50;
    static constexpr int kExtendedWidth = 200;

    explicit NavigationRail(QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    void setExtended(bool extended);
    bool isExtended() const { return extended_; }
    QToolButton *entry(int index) const { return entries_.value(index); }

signals:
    // The user picked an entry (also the one already selected).
    void entrySelected(int index);

private:
    void applyColours();

    QList<QToolButton *> entries_;
    int selected_ = -1;
    bool extended_ = false;
};
