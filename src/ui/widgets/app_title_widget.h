#pragma once
// The app-bar title: the logo, the display name and, below it, the selected local profile's name.
#include <QWidget>

#include <memory>

class MainState;
class QLabel;

class AppTitleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLogoDivisor = 20;

    // Reads the selected profile at once; the second line stays empty until it answers, for the
    // default profile and when the read fails.
    explicit AppTitleWidget(std::shared_ptr<MainState> mainState, QWidget *parent = nullptr);

    QLabel *logo() const { return logo_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *profileLabel() const { return profile_; }

    // Reads the profile again (the screen holding the title rebuilt).
    void refresh();

private:
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    QLabel *logo_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *profile_ = nullptr;
};
