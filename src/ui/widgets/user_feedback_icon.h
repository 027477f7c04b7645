#pragma once
// The "Report bug" button of the app bars: opens the feedback overlay and sends what the user wrote
// and drew to the backend service. The thanks appear once the upload succeeded; a failed upload says
// so instead.
#include "ui/widgets/feedback_overlay.h"

#include <QToolButton>

#include <memory>

class MainState;

class UserFeedbackIcon : public QToolButton
{
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("userFeedbackIcon");

    // presenter: nullptr takes the application's (AppFeedback).
    explicit UserFeedbackIcon(std::shared_ptr<MainState> state, std::shared_ptr<FeedbackPresenter> presenter = nullptr,
                              QWidget *parent = nullptr);

    void submitFeedback(const QString &text, const QByteArray &pngScreenshot);

private:
    void openOverlay();
    void applyColours();

    std::shared_ptr<MainState> state_;
    std::shared_ptr<FeedbackPresenter> presenter_;
};
