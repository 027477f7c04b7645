#pragma once
// The money actions (orders, cancellations, withdrawals, batch and package runs) that are on their way
// right now, over the whole process: quitting asks first while one runs, and waits for it to end or to
// reach its deadline so that its outcome is still told.
//
// A money screen holds a MoneyActionGuard from the moment it sends until its outcome has been shown;
// the guard lives in the action's coroutine, so it ends with the action whatever became of the screen.
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How long one order may take at most: the relay's own deadline, the order query behind it, and room
// for the signing and the pause between them.
inline constexpr std::chrono::milliseconds kMoneyActionDeadline{150'000};

class MoneyActions : public QObject
{
    Q_OBJECT
public:
    static MoneyActions &shared();

    // How many money actions run now.
    int running() const { return int(deadlines_.size()); }
    // The latest deadline among the running actions; nothing when none runs.
    std::optional<QDeadlineTimer> deadline() const;

    // Outcomes told while actions ran (OutcomeNotice records them), oldest first, so that a quit which
    // waited for them can repeat them before the window goes. take() empties the list.
    void noteTold(const QString &text);
    QStringList takeTold();

    // Forgets every action and told outcome (tests).
    void reset();

signals:
    // An action began or ended.
    void changed();

private:
    friend class MoneyActionGuard;
    quint64 enter(QDeadlineTimer deadline);
    void leave(quint64 id);

    QList<QPair<quint64, QDeadlineTimer>> deadlines_;
    QStringList told_;
    quint64 nextId_ = 1;
};

// Counts one money action as running for as long as it lives.
class MoneyActionGuard
{
public:
    explicit MoneyActionGuard(std::chrono::milliseconds deadline = kMoneyActionDeadline);
    ~MoneyActionGuard();
    MoneyActionGuard(const MoneyActionGuard &) = delete;
    MoneyActionGuard &operator=(const MoneyActionGuard &) = delete;

private:
    quint64 id_;
};
