#pragma once
// The search field of the order lists: a magnifier at its start, the hint "Suchen..." and a clear
// button while it holds text. Half the window wide on the desktop form factor.
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class StyledTextField : public QWidget
{
    Q_OBJECT
public:
    StyledTextField(std::function<void()> onClear, std::function<void(const QString &)> onChanged,
                    QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *clearButton() const { return clear_; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyColours();
    std::function<void()> onClear_;
    std::function<void(const QString &)> onChanged_;
    QLineEdit *edit_;
    QToolButton *clear_;
};
