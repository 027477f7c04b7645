#pragma once
// One step of the API-key setup guide: a card with "Step n" and the step's text, the picture below it
// and a divider.
#include <QString>
#include <QWidget>

class QLabel;

class TutorialStep : public QWidget
{
    Q_OBJECT
public:
    // image: the asset path of the picture; text may be empty (then no text line shows).
    TutorialStep(int number, QString image, QString text, QWidget *parent = nullptr);

    QLabel *heading() const { return heading_; }
    QLabel *textLine() const { return text_; }
    QLabel *picture() const { return picture_; }

private:
    void applyColours();

    QWidget *card_ = nullptr;
    QLabel *heading_ = nullptr;
    QLabel *text_ = nullptr;
    QLabel *picture_ = nullptr;
};
