#pragma once
// The decisions of the password-reset screen, free of any widget. After a successful request the flow
// stays busy: the button does nothing more while the screen lives.
#include "ui/kit/screen_services.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

struct ResetPasswordOutcome
{
    enum class Result { ignored, failed, sent };
    Result result = Result::ignored;
    QString error;
};

class ResetPasswordFlow : public std::enable_shared_from_this<ResetPasswordFlow>
{
public:
    static std::shared_ptr<ResetPasswordFlow> create(ScreenServices services);

    // The message above the title after a failed request (the same in both languages).
    static QString failureMessage() { return QStringLiteral("Error: Please try again later"); }

    bool busy() const { return busy_; }
    // Sends the address as it stands in the field.
    QCoro::Task<ResetPasswordOutcome> requestReset(QString email);

private:
    explicit ResetPasswordFlow(ScreenServices services) : services_(std::move(services)) {}
    static QCoro::Task<ResetPasswordOutcome> run(std::shared_ptr<ResetPasswordFlow> self, QString email);

    ScreenServices services_;
    bool busy_ = false;
};
