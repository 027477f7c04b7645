#pragma once
// The History list as a view of equal cells in a number of columns, each cell as high as its width
// divided by the aspect ratio. It does not scroll itself: it is as tall as all its rows and the page
// around it scrolls, so a paint covers only the cards that are on screen. While a load is pending it
// paints the cards as placeholder shapes under a highlight that sweeps across every two seconds.
#include <QAbstractItemView>

class HistoryCardDelegate;
class QVariantAnimation;

class HistoryCardView : public QAbstractItemView
{
    Q_OBJECT
public:
    static constexpr int kShimmerPeriodMs = 2000;

    explicit HistoryCardView(QWidget *parent = nullptr);

    void setColumns(int columns);
    int columns() const { return columns_; }
    void setAspectRatio(double ratio);
    double aspectRatio() const { return ratio_; }
    void setSpacings(int horizontal, int vertical);

    // The placeholder look while a load is pending.
    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    bool isShimmering() const;

    HistoryCardDelegate *cardDelegate() const { return delegate_; }

signals:
    // Enter, Return or Space on the current card: the keyboard's click.
    void openRequested(const QModelIndex &index);

public:
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;

    QSize sizeHint() const override;
    void keyboardSearch(const QString &) override {}
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;

private:
    int cellWidth(int width) const;
    int cellHeight(int width) const;
    QRect cellRect(int row) const;
    void contentChanged();
    void updateAnimation();

    HistoryCardDelegate *delegate_;
    QVariantAnimation *shimmer_;
    int columns_ = 1;
    double ratio_ = 3.0;
    int hSpacing_ = 10;
    int vSpacing_ = 5;
    bool loading_ = false;
    QPersistentModelIndex hovered_;
};
