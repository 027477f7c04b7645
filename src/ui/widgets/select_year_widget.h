#pragma once
// The year picker of the History tab: "Alle" and the current year with the six before it. It writes
// no preference itself: the owner stores the pick.
#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QComboBox;

class SelectYearWidget : public QWidget
{
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;
    static inline const QString kAll = QStringLiteral("Alle");
    static constexpr int kYearsBack = 6;
    // The data role of an entry that carries its test key "year_filter_<entry>".
    static constexpr int kKeyRole = Qt::UserRole + 1;

    // "Alle", then the year of today and the six before it, newest first.
    static QStringList buildYearList(const QDate &today);
    // The stored entry when the list has it, else "Alle".
    static QString chosenEntry(const QString &stored, const QStringList &yearList);

    // clock: today's local date; empty means the system clock. The list is built once, here.
    SelectYearWidget(std::shared_ptr<MainState> mainState, std::function<void(QString)> onSelected,
                     Clock clock = {}, QWidget *parent = nullptr);

    const QStringList &yearList() const { return yearList_; }
    const QString &sort() const { return sort_; }
    QComboBox *comboBox() const { return combo_; }

    // The user's pick of an entry.
    void pick(const QString &entry);

private:
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    std::function<void(QString)> onSelected_;
    QStringList yearList_;
    QString sort_ = kAll;
    QComboBox *combo_ = nullptr;
};
