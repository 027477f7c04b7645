#pragma once
// The questions and answers: a decorated header with the title and a search field (it takes text but
// filters nothing: two questions need no search), then the popular questions.
#include <QWidget>

class FaqExpandableRowItem;
class Navigator;
class QLabel;
class QLineEdit;

class Faq : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 250;

    explicit Faq(Navigator *navigator, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return search_; }
    QList<FaqExpandableRowItem *> rows() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyColours();

    QLineEdit *search_ = nullptr;
    QLabel *heading_ = nullptr;
    QWidget *body_ = nullptr;
};
