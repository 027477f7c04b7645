#include "app/my_app.h"

#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tavolin"));
    new QVBoxLayout(this);
}
