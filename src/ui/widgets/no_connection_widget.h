#pragma once
// Shown in place of a view's content when its data request failed.
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;

class NoConnectionWidget : public QWidget
{
    Q_OBJECT
public:
    // The duration is accepted for the callers' sake and not used.
    explicit NoConnectionWidget(std::optional<std::chrono::milliseconds> duration = std::nullopt,
                                QWidget *parent = nullptr);
    QLabel *label() const { return label_; }

private:
    void applyColours();
    QLabel *label_;
};
