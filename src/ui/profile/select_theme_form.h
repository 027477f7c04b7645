#pragma once
// The theme chooser: two round cards, "VQ" (standard) and "Dark". Pressing one stores the theme and
// switches every open window at once; the chosen card carries a green check mark.
#include <QAbstractButton>
#include <QWidget>

#include <memory>

class MainState;

class ThemeCard : public QAbstractButton
{
    Q_OBJECT
public:
    ThemeCard(const QString &label, const QString &theme, const QColor &colour, QWidget *parent = nullptr);
    const QString &theme() const { return theme_; }
    bool chosen() const { return chosen_; }
    void setChosen(bool chosen);
    QSize sizeHint() const override { return {86, 96}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString theme_;
    QColor colour_;
    bool chosen_ = false;
};

class SelectThemeForm : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kStandard = QStringLiteral("standard");
    static inline const QString kDark = QStringLiteral("dark");
    static constexpr QRgb kDarkCard = 0xFF081949;

    explicit SelectThemeForm(std::shared_ptr<MainState> state, QWidget *parent = nullptr);

    const QString &chosenTheme() const { return chosen_; }
    ThemeCard *card(const QString &theme) const;
    void chooseTheme(const QString &theme);

private:
    void refresh();

    std::shared_ptr<MainState> state_;
    QString chosen_;
    ThemeCard *standard_ = nullptr;
    ThemeCard *dark_ = nullptr;
};
