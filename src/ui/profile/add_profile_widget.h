#pragma once
// The card that creates a local profile: a name field, the error under it (updated when the field
// loses the focus, not while typing) and "Add profile". The button looks enabled while the name was
// valid at the last check, but a press with an invalid name does nothing.
#include "storage/key_storage.h"

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class AddProfileWidget : public QFrame
{
    Q_OBJECT
public:
    static inline const QString kNameField = QStringLiteral("profileNameField");
    static inline const QString kError = QStringLiteral("profileNameError");
    static inline const QString kAddButton = QStringLiteral("addProfileButton");

    AddProfileWidget(KeyStorage storage, std::function<void()> onAdded, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return name_; }
    QLabel *errorLabel() const { return error_; }
    QPushButton *addButton() const { return add_; }
    bool lastCheckValid() const { return valid_; }

    void addProfile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void checkName();
    void applyColours();

    KeyStorage storage_;
    std::function<void()> onAdded_;
    QLineEdit *name_ = nullptr;
    QLabel *error_ = nullptr;
    QPushButton *add_ = nullptr;
    bool valid_ = false;
};
