#pragma once
// The app bar of a page pushed onto the navigator: a back button that pops the page, then the title
// (at the start or centred), and room for actions at the end. The title follows the theme.
#include "ui/kit/app_bar.h"

#include <QString>

class Navigator;
class QLabel;

class PushedPageBar : public AppBar
{
    Q_OBJECT
public:
    // title: empty for a bar without a title. The back button is there only with a navigator.
    PushedPageBar(Navigator *navigator, const QString &title, bool centred = false, QWidget *parent = nullptr,
                  int titleSize = 18);

    QLabel *titleLabel() const { return title_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours();

    QLabel *title_ = nullptr;
    bool centred_ = false;
};
