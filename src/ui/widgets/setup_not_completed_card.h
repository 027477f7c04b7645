#pragma once
// Reminds the user to set up an API key while no exchange is selected; the whole card opens API-key
// management. Once any exchange was selected it is an empty box.
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QPushButton;

class SetupNotCompletedCard : public QWidget
{
    Q_OBJECT
public:
    // Opens API-key management for the state over the context's window; its result is not used here.
    using ManageApiKeysOpener = std::function<void(QWidget *context, std::shared_ptr<MainState> mainState)>;

    // opener: empty takes the application's (defaultOpener).
    explicit SetupNotCompletedCard(std::shared_ptr<MainState> mainState, ManageApiKeysOpener opener = {},
                                   QWidget *parent = nullptr);

    // Where the application's API-key management screen plugs in (the shell installs it).
    static void setDefaultOpener(ManageApiKeysOpener opener);
    static const ManageApiKeysOpener &defaultOpener();

    QPushButton *card() const { return card_; }
    // Reads the selection again (the screen holding the card rebuilt).
    void refresh();

private:
    void applyColours();
    void open();

    std::shared_ptr<MainState> mainState_;
    ManageApiKeysOpener opener_;
    QPushButton *card_ = nullptr;
};
