#pragma once
// A grid layout of equal cells whose shape is a fixed width-to-height ratio: the columns share the
// width, and each row is as high as the cell width divided by the ratio. Card grids of the portfolio
// and trading views use it with the ratio function of their own view.
#include <QLayout>
#include <QList>

class AspectRatioGridLayout : public QLayout
{
public:
    explicit AspectRatioGridLayout(QWidget *parent = nullptr);
    ~AspectRatioGridLayout() override;

    void setColumns(int columns);
    int columns() const { return columns_; }
    // Width divided by height of each cell.
    void setAspectRatio(double ratio);
    double aspectRatio() const { return ratio_; }
    void setSpacings(int horizontal, int vertical);

    // The cell rectangle of item `index` when the layout spans `rect`.
    QRect cellRect(int index, const QRect &rect) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int cellWidth(int width) const;
    int cellHeight(int width) const;

    QList<QLayoutItem *> items_;
    int columns_ = 1;
    double ratio_ = 3.0;
    int hSpacing_ = 5;
    int vSpacing_ = 5;
};
