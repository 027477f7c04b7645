#pragma once
// The round "Deposit" action of the portfolio header. Kraken has an in-app deposit screen; a few other
// exchanges only have a web page for it, and the rest have nothing the app can lead to.
#include "ui/kit/screen_services.h"

#include <QIcon>
#include <QUrl>
#include <QWidget>

#include <memory>

class MainState;
class QToolButton;
class QLabel;

class DepositButton : public QWidget
{
    Q_OBJECT
public:
    enum class Action { depositScreen, webPage, nothing };
    struct Target
    {
        Action action = Action::nothing;
        QUrl url; // only for webPage
    };
    // What a press does on the exchange of that name (any letter case).
    static Target targetFor(const QString &exchangeName);

    DepositButton(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    QToolButton *button() const { return button_; }

private:
    void press();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QToolButton *button_ = nullptr;
    QLabel *label_ = nullptr;
};

// The icon button and caption both round action buttons share.
namespace RoundAction {
void build(QWidget *owner, const QString &iconPath, const QString &key, const QString &caption,
           QToolButton *&button, QLabel *&label);
void applyColours(QToolButton *button, QLabel *label, const QString &iconPath);
// An image drawn in one colour: the artwork only gives the shape.
QIcon tinted(const QString &path, const QColor &colour);
} // namespace RoundAction
