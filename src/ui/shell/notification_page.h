#pragma once
// The notification page: an app bar and, in the middle, the "not implemented" notice. No rail entry
// leads to it; only the tab-change callback shows it.
#include <QWidget>

#include <memory>

class MainState;

class NotificationPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNoticeHeight = 190;

    explicit NotificationPage(std::shared_ptr<MainState> state, QWidget *parent = nullptr);

private:
    void applyColours();
};
