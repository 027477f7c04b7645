#pragma once
// The form that adds a watched wallet address: the address goes to the backend exactly as typed; on
// success a snackbar confirms it and the form closes, on failure it stays with the text kept.
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class QLineEdit;
class QPushButton;

class AddWalletAsset : public QWidget
{
    Q_OBJECT
public:
    AddWalletAsset(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return address_; }
    QPushButton *addButton() const { return button_; }
    QLabel *errorLabel() const { return error_; }

    // Sends the field's text; answers whether the backend took it. Sends nothing while a request is out.
    QCoro::Task<bool> add();

    // The sample address of the field's hint: 34 letters and digits starting with "r".
    static QString sampleAddress();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QLineEdit *address_ = nullptr;
    QPushButton *button_ = nullptr;
    QLabel *error_ = nullptr;
    bool pending_ = false;
};
