#pragma once
// The top snackbar: a coloured card that slides in at the top of the window, stays a few seconds and
// slides out again. At most one is on screen; showing a new one removes the one shown.
#include <QColor>
#include <QDebug>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPropertyAnimation;
class QTimer;

enum class SnackBarType { info, success, error };

// "SnackBarType.info", "SnackBarType.success", "SnackBarType.error".
QString toString(SnackBarType type);
QDebug operator<<(QDebug debug, SnackBarType type);

// What differs between the kinds: the card colour and where the logo sits in its box.
struct SnackBarLook
{
    QColor background;
    int logoSpaceAbove = 0;
    int logoSpaceBelow = 0;
};
SnackBarLook snackBarLook(SnackBarType type);

// The text as at most maxLines lines of the given width, the last one cut with an ellipsis when the
// text needs more. Lines are joined with '\n'.
QString elideToLines(const QString &text, const QFont &font, int width, int maxLines);

class TopSnackBar : public QWidget
{
    Q_OBJECT
public:
    // Sizes of the card.
    static constexpr int kMargin = 16;
    static constexpr int kHeight = 80;
    static constexpr int kRadius = 12;
    static constexpr int kTextPadding = 24;
    static constexpr int kMaxLines = 2;
    static constexpr int kLogoSize = 50;
    static constexpr int kLogoBoxHeight = 95;
    static constexpr int kLogoAngle = 40;

    // How long each stage runs. Tests shorten them (0 slides at once; the stay still waits for the
    // event loop so a test can look at the shown card first).
    struct Durations
    {
        int slideInMs = 1200;
        int stayMs = 3000;
        int slideOutMs = 550;
    };
    static Durations durations();
    static void setDurations(const Durations &durations);
    static void resetDurations();

    enum class Phase { slidingIn, shown, slidingOut, gone };

    TopSnackBar(const QString &message, SnackBarType type, std::function<void()> onTap, QWidget *window);
    ~TopSnackBar() override;

    // The card on screen now, if any.
    static TopSnackBar *current();

    SnackBarType type() const { return type_; }
    QString message() const { return message_; }
    Phase phase() const { return phase_; }
    // The text as drawn: at most two lines.
    QString shownText() const;
    const QPixmap &logo() const { return logo_; }

    // Starts sliding out now (a tap does this); does nothing when already leaving.
    void dismiss();

    // The y of the card when in place and when hidden above the window.
    static int shownY();
    int hiddenY() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void slideInDone();
    void slideOutDone();
    void fitToWindow();
    void relayoutText();

    QString message_;
    SnackBarType type_;
    std::function<void()> onTap_;
    Phase phase_ = Phase::slidingIn;
    QLabel *label_ = nullptr;
    QPropertyAnimation *slide_ = nullptr;
    QTimer *stay_ = nullptr;
    QPixmap logo_;
};

// Shows a top snackbar over the window of context and returns at once. The card runs on its own; the
// returned pointer is only for looking at it and goes stale when it leaves. Throws
// std::invalid_argument when context is null.
TopSnackBar *showTopSnackbarMessage(const QString &message, SnackBarType type, QWidget *context,
                                    std::function<void()> onTap = {});
