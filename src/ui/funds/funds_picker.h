#pragma once
// The labelled drop-down field of the funds screens' pickers, in the theme's colours. It starts
// without a selection; a choice by the user is reported through `chosen`.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

class FundsPicker : public QWidget
{
    Q_OBJECT
public:
    FundsPicker(const QString &label, const QString &objectName, QWidget *parent = nullptr);

    // Replaces the entries (keys: the entries' element keys) and clears the selection.
    void setEntries(const QStringList &texts, const QStringList &keys);
    void setSelected(int index);
    int selected() const;

    QComboBox *comboBox() const { return combo_; }
    QLabel *label() const { return label_; }

signals:
    void chosen(int index);

private:
    void applyColours();

    QLabel *label_;
    QComboBox *combo_;
};
