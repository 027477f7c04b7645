#pragma once
// The root window: menu bar, download progress bar and the application area.
#include <QWidget>

class MyApp : public QWidget
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
};
