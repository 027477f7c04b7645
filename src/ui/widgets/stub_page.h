#pragma once
// A page whose screen is not built yet: its title in an app bar and the "not implemented" notice,
// through which the user can ask for it. Pushed pages carry a back button.
#include <QString>
#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class Navigator;

class StubPage : public QWidget
{
    Q_OBJECT
public:
    // navigator: when given, the app bar has a back button that pops this page.
    StubPage(const QString &className, const QString &title, std::shared_ptr<MainState> state,
             Navigator *navigator = nullptr, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }

private:
    void applyColours();

    QLabel *title_ = nullptr;
};
