#pragma once
// Reminds the user to set up an API key while no exchange is selected; the whole card opens API-key
// management. Once any exchange was selected it is an empty box.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QPushButton;

class SetupNotCompletedCard : public QWidget
{
    Q_OBJECT
public:
    // The card opens API-key management through the services' screen openers.
    SetupNotCompletedCard(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    QPushButton *card() const { return card_; }
    // Reads the selection again (the screen holding the card rebuilt).
    void refresh();

private:
    void applyColours();
    void open();

    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    QPushButton *card_ = nullptr;
};
