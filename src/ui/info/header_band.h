#pragma once
// The decorated band at the top of the information pages, with content laid over it.
#include <QWidget>

class HeaderBand : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderBand(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
