#pragma once
// The server notice at the bottom of the main window: the backend's message in dark type on a light
// grey bar for an hour, with "Dismiss" when the notice may be closed.
#include "model/server_status.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

struct ServerNotice
{
    QString message;
    bool dismissible = true;
};

class ServerNoticeBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kShownFor{3600};

    // The notice to show for a status list: the first entry whatever its dates; nothing for an empty list.
    static std::optional<ServerNotice> noticeFor(const QList<ServerStatus> &statuses);

    explicit ServerNoticeBar(QWidget *parent = nullptr);

    // Replaces whatever the bar showed.
    void showNotice(const ServerNotice &notice);
    void dismiss();

    QLabel *messageLabel() const { return message_; }
    QPushButton *dismissButton() const { return dismiss_; }
    QTimer *timer() const { return timer_; }

private:
    QLabel *message_ = nullptr;
    QPushButton *dismiss_ = nullptr;
    QTimer *timer_ = nullptr;
};
