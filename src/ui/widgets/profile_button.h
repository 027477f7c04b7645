#pragma once
// The full-width filled button of the profile, settings and API-key pages: a bold label followed by an
// optional icon, 50 high with a gap of 10 above it. It has no disabled or busy state: a press always
// runs its action.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

class ProfileButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kTopMargin = 10;
    static constexpr int kFontSize = 16;

    // color: of label and icon; none takes the colour that contrasts with the button. key: the
    // button's objectName when given.
    ProfileButton(const QString &label, std::function<void()> onPressed, std::optional<QIcon> icon = std::nullopt,
                  std::optional<QColor> color = std::nullopt, std::optional<QString> key = std::nullopt,
                  QWidget *parent = nullptr);

    QPushButton *button() const { return button_; }
    // A destructive action (sign out, delete): label, icon and outline in the theme's danger colour on
    // the page's background, following the theme. A red label on the blue fill could not be read.
    void setDanger(bool danger);
    // The colour label and icon are drawn in now.
    QColor contentColor() const;

private:
    void applyStyle();

    QPushButton *button_ = nullptr;
    std::optional<QIcon> icon_;
    std::optional<QColor> color_;
    bool danger_ = false;
};
