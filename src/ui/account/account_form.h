#pragma once
// The pieces the account screens share, so that sign-in, sign-up, password reset and the e-mail check
// look alike: the page frame (scroll, banner, frosted panel), text fields, error lines and link
// buttons, all coloured by the theme and following it when the mode flips.
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace AccountForm {

// The widest the form column grows; narrower windows shrink it.
inline constexpr int kFormWidth = 420;

// A page on the theme's background: the banner over the frosted panel holding content, in a
// vertical scroll. The page takes ownership of content.
QWidget *page(QWidget *content, QWidget *owner);
// The application's banner, height min(window height / 8, 110).
QLabel *banner(QWidget *parent);
QLineEdit *textField(const QString &hint, const QString &objectName, QWidget *parent);
// A message line under a field; hidden while it has no text.
QLabel *errorLine(const QString &objectName, QWidget *parent);
void setError(QLabel *line, const QString &text);
// A flat button that reads like a link.
QPushButton *linkButton(const QString &text, const QString &objectName, QWidget *parent);
QLabel *title(const QString &text, QWidget *parent);
QLabel *plain(const QString &text, QWidget *parent);
// Re-colours the account pieces below root (after a theme change).
void applyColours(QWidget *root);

} // namespace AccountForm
