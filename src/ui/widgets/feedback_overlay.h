#pragma once
// The user-feedback overlay: covers the window with a screenshot of it that the user can draw on,
// a text field and submit / cancel. Submitting hands the text and the drawn-on screenshot as PNG to the
// caller's callback and closes the overlay; cancelling just closes it.
#include "ui/widgets/feedback_sketch.h"

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

using FeedbackCallback = std::function<void(QString text, QByteArray pngScreenshot)>;

// How screens ask for feedback; tests put a fake behind it.
class FeedbackPresenter
{
public:
    virtual ~FeedbackPresenter() = default;
    virtual void show(QWidget *context, FeedbackCallback onSubmit) = 0;
};

// The desktop presenter: the overlay below over the context's window.
class OverlayFeedbackPresenter : public FeedbackPresenter
{
public:
    void show(QWidget *context, FeedbackCallback onSubmit) override;
};

namespace FeedbackKeys {
inline const QString overlay = QStringLiteral("feedbackOverlay");
inline const QString canvas = QStringLiteral("feedbackCanvas");
inline const QString text = QStringLiteral("feedbackText");
inline const QString submit = QStringLiteral("feedbackSubmit");
inline const QString cancel = QStringLiteral("feedbackCancel");
inline const QString undo = QStringLiteral("feedbackUndo");
inline const QString clear = QStringLiteral("feedbackClear");
inline const QString penRed = QStringLiteral("feedbackPenRed");
inline const QString penBlue = QStringLiteral("feedbackPenBlue");
} // namespace FeedbackKeys

class FeedbackCanvas;

class FeedbackOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kRed = 0xFFE53935;
    static constexpr QRgb kBlue = 0xFF1E88E5;
    static constexpr qreal kPenWidth = 4.0;

    // Grabs the context's window and covers it. A second call while one is open returns that one.
    static FeedbackOverlay *open(QWidget *context, FeedbackCallback onSubmit);

    const QPixmap &screenshot() const { return screenshot_; }
    FeedbackSketch &sketch() { return sketch_; }
    QColor penColour() const { return pen_; }
    void setPenColour(const QColor &colour) { pen_ = colour; }

    void submit();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FeedbackOverlay(QWidget *window, QPixmap screenshot, FeedbackCallback onSubmit);
    void closeOverlay();

    QPixmap screenshot_;
    FeedbackCallback onSubmit_;
    FeedbackSketch sketch_;
    QColor pen_ = QColor::fromRgba(kRed);
    FeedbackCanvas *canvas_ = nullptr;
    QPlainTextEdit *text_ = nullptr;
    bool closed_ = false;
};
