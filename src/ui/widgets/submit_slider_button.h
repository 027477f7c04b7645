#pragma once
// The confirmation control of every order-like action: the user slides the knob to the end, the
// control optionally asks the PIN gate, then runs the screen's submission once, showing a loading
// animation meanwhile. Whatever the submission does (answers, fails, throws), the control becomes usable
// again afterwards (the screen locks it through update() when it must stay locked). A screen closed
// while the gate asks gets no submission: onSubmit is not called once the control is gone, and
// onSubmit itself should hold its screen by QPointer.
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class LottieAnimation;
class MainState;
class ShimmerLabel;
class QToolButton;
class SliderButton;

class SubmitSliderButton : public QWidget
{
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<bool>()>;

    struct Params
    {
        std::shared_ptr<MainState> mainState;
        QString label;
        bool inputInvalid = false;
        Submit onSubmit;
        QString infoText;
    };

    explicit SubmitSliderButton(Params params, QWidget *parent = nullptr);

    // The screen's rebuild with its latest verdict and texts; busy is kept.
    void update(const QString &label, bool inputInvalid, const QString &infoText);

    // Side margin of the track in a window of this width.
    static int sideMargin(int windowWidth);
    // The text over the track: "Slide to <label>", or the check-input text while the input is invalid.
    static QString labelText(const QString &label, bool inputInvalid);
    // Short texts are drawn large.
    static int labelFontSize(const QString &text);
    // The info dialog's text.
    QString infoDialogText() const;

    bool isBusy() const { return busy_; }
    SliderButton *slider() const { return slider_; }
    ShimmerLabel *textLabel() const { return text_; }
    QToolButton *infoButton() const { return info_; }
    LottieAnimation *loading() const { return loading_; }

    // The slide's action: the guard, the PIN gate and the submission.
    void submit();

signals:
    // A submission ended with the screen's answer (false also when refused or failed).
    void submitted(bool result);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void applyMargins();
    void finish(bool result);

    Params params_;
    bool busy_ = false;
    SliderButton *slider_;
    QWidget *labelArea_;
    ShimmerLabel *text_;
    QToolButton *info_;
    LottieAnimation *loading_ = nullptr;
};
