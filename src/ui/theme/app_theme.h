#pragma once
// Installs the theme of a ColorNotifier on the application and keeps it current: every change of the
// notifier re-themes all open windows at once through the application's palette, font and style sheet.
#include <QApplication>

class ColorNotifier;

// Sets the Fusion style (the one that honours palettes fully on every platform), applies the
// notifier's theme now and again on each changed(). Calling it again replaces the earlier binding.
void applyTheme(QApplication &app, const ColorNotifier &notifier);
