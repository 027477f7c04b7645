#pragma once
// Position cards shown by a screen that acts on those positions (a batch sale, a realize-losses run):
// a tap on them must not open the position with its own Sell and Realize Loss buttons, where the same
// position could be sold a second time while the screen's run has it.
class QWidget;

// Makes widget and everything in it ignore mouse presses, releases and double clicks, and take no
// keyboard focus.
void makeInert(QWidget *widget);
