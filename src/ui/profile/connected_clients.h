#pragma once
// The page of the devices connected to the account: only its title so far.
#include <QWidget>

class Navigator;

class ConnectedClients : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectedClients(Navigator *navigator, QWidget *parent = nullptr);

private:
    void applyColours();
};
