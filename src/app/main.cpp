#include "app/my_app.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    QApplication::setOrganizationName(QStringLiteral("Tavolin"));
    MyAppServices services;
    MyApp window(std::move(services));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
