#pragma once
// A card with an information icon beside a text, centred, wrapping onto two rows when space is short.
#include <QFrame>

class QLabel;

class WarningWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;

    // Takes ownership of text.
    explicit WarningWidget(QWidget *text, QWidget *parent = nullptr);
    QWidget *text() const { return text_; }
    QLabel *icon() const { return icon_; }

private:
    void applyColours();
    QWidget *text_;
    QLabel *icon_;
};
