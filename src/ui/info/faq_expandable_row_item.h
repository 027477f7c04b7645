#pragma once
// One question of the FAQ: a tappable line with an arrow and the question in bold; a tap shows or
// hides the answer under it. Starts collapsed.
#include <QFrame>
#include <QWidget>

class QLabel;
class QToolButton;

class FaqExpandableRowItem : public QWidget
{
    Q_OBJECT
public:
    FaqExpandableRowItem(const QString &question, const QString &answer, QWidget *parent = nullptr);

    bool expanded() const { return expanded_; }
    QLabel *answerLabel() const { return answer_; }
    void toggle();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    bool expanded_ = false;
    QLabel *arrow_ = nullptr;
    QLabel *question_ = nullptr;
    QLabel *answer_ = nullptr;
    QFrame *divider_ = nullptr;
};
