#pragma once
// A knob-and-track slide control: the knob follows a horizontal drag and the action runs only when it
// is dragged all the way to the right end; released anywhere short of it, it eases back to the start.
#include <QColor>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class SliderButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kKnobSize = 55;
    static constexpr int kTrackHeight = 55;
    static constexpr int kFullReturnMs = 300;

    explicit SliderButton(std::function<void()> action, QWidget *parent = nullptr);

    // The centred label area over the track (owned by the slider), or none.
    void setLabelArea(QWidget *label);
    QWidget *labelArea() const { return label_; }
    void setShowKnobIcon(bool show);
    bool showsKnobIcon() const { return showKnobIcon_; }
    void setDisabled(bool disabled);
    bool isDisabledSlide() const { return disabled_; }
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void setTrackColor(const QColor &color);
    void setDisabledColor(const QColor &color);
    void setAccentColor(const QColor &color);

    double position() const { return position_; }
    double travel() const;
    // Where the knob's left edge is now.
    QRect knobRect() const;
    bool knobVisible() const { return !busy_ && !disabled_; }
    QColor trackColor() const;
    // Eases the knob back from where it stands to the start.
    void reset();
    QVariantAnimation *returnAnimation() const { return return_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabel();
    std::function<void()> action_;
    QWidget *label_ = nullptr;
    bool showKnobIcon_ = true;
    bool disabled_ = false;
    bool busy_ = false;
    QColor track_;
    QColor disabledColor_;
    QColor accent_;
    double position_ = 0.0;
    double dragStartOffset_ = 0.0;
    double pressX_ = 0.0;
    bool dragging_ = false;
    QVariantAnimation *return_;
};
