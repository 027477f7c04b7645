#pragma once
// An on/off switch: a pill with a round knob, blue when on.
#include <QAbstractButton>

class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QRgb kOnColour = 0xFF2563EB;

    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {48, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
