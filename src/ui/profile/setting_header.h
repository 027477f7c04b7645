#pragma once
// The section header of the settings page: a square-cornered band as wide as the page with its text
// centred in the colour that reads best on the band.
#include <QLabel>

class SettingHeader : public QLabel
{
    Q_OBJECT
public:
    explicit SettingHeader(const QString &text, QWidget *parent = nullptr);

private:
    void applyColours();
};
