#pragma once
// What a user cannot read in full on a shown page: widgets that reach outside a widget that holds them
// (a parent cuts off whatever of its children lies outside it), and labels and buttons whose text needs
// more room than they were given. Each finding is one line naming the widget, its text and where it
// lies, so a failing test says what to look at.
//
// What lies below a scroll area's visible part is not cut (the user scrolls to it); what reaches past
// its sides is, unless the area scrolls sideways.
#include <QStringList>

class QWidget;

namespace CutWidgets {

// Every shown widget under root that lies outside root or outside one of the widgets that hold it.
QStringList outside(QWidget *root);

// Every shown label and button under root whose text does not fit its own size, or which lies outside
// root or one of the widgets that hold it.
QStringList cutTexts(QWidget *root);

} // namespace CutWidgets
