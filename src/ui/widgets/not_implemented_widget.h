#pragma once
// Stands in for a view that does not exist yet: says so, explains on request, and lets the user ask
// for it through the feedback overlay, whose text and drawn-on screenshot go to the backend service.
#include "ui/widgets/feedback_overlay.h"

#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class QPushButton;
class QToolButton;

class NotImplementedWidget : public QWidget
{
    Q_OBJECT
public:
    // presenter: how the overlay is opened; nullptr takes the application's (AppFeedback).
    explicit NotImplementedWidget(std::shared_ptr<MainState> mainState,
                                  std::shared_ptr<FeedbackPresenter> presenter = nullptr, QWidget *parent = nullptr);

    QLabel *label() const { return label_; }
    QToolButton *infoButton() const { return info_; }
    QPushButton *wantItButton() const { return wantIt_; }

    // The "I want it now" button: opens the overlay.
    void requestFeature();
    // What a submitted overlay does: sends the feedback and reports how the upload went.
    void submitFeedback(const QString &text, const QByteArray &pngScreenshot);

private:
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    std::shared_ptr<FeedbackPresenter> presenter_;
    QLabel *label_ = nullptr;
    QToolButton *info_ = nullptr;
    QPushButton *wantIt_ = nullptr;
};
