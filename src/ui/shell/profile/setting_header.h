#pragma once
// The section header of the settings page: a square-cornered band as wide as the page with its text
// centred in the accent colour.
#include <QLabel>

class SettingHeader : public QLabel
{
    Q_OBJECT
public:
    static constexpr QRgb kAccent = 0xFF0E9AA7;

    explicit SettingHeader(const QString &text, QWidget *parent = nullptr);

private:
    void applyColours();
};
