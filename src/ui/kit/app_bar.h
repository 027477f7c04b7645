#pragma once
// The bar at the top of a page: leading elements (back button, title) at the left, actions at the
// right, on the theme's background with a thin shadow line under it.
#include <QWidget>

class QHBoxLayout;

class AppBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit AppBar(QWidget *parent = nullptr);

    void addLeading(QWidget *widget);
    void addAction(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *leading_ = nullptr;
    QHBoxLayout *actions_ = nullptr;
};
