#pragma once
// The eye of a password field: open while the password is hidden (press to show it), crossed out
// while it is shown.
#include <QColor>
#include <QIcon>

QIcon eyeIcon(bool crossedOut, const QColor &color, int size = 20);
