#pragma once
// The pencil of an app bar that switches its owner's edit mode; it keeps no state of its own.
#include <QToolButton>

#include <functional>
#include <memory>

class MainState;

class UserEditIcon : public QToolButton
{
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("userEditIcon");

    UserEditIcon(std::shared_ptr<MainState> state, std::function<void()> onPressed, QWidget *parent = nullptr);

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
};
