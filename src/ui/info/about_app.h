#pragma once
// The "About us" page: a decorated header with the slogan, the heading and the description.
#include <QWidget>

#include <memory>

class MainState;
class Navigator;
class QLabel;
class HeaderBand;

class AboutApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1100;
    static inline const QString kSlogan = QStringLiteral("your ultimate cryptocurrency tracking app! ");

    AboutApp(std::shared_ptr<MainState> state, Navigator *navigator, QWidget *parent = nullptr);

    QWidget *card() const { return card_; }
    QLabel *description() const { return description_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours();

    QWidget *card_ = nullptr;
    HeaderBand *band_ = nullptr;
    QLabel *heading_ = nullptr;
    QLabel *description_ = nullptr;
};
