#pragma once
// A row that gives its widget the full width up to a maximum and centres it beyond that.
#include <QHBoxLayout>
#include <QSizePolicy>
#include <QWidget>

inline QHBoxLayout *cappedRow(QWidget *widget, int maxWidth)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    widget->setMaximumWidth(maxWidth);
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
    row->addStretch(0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}
