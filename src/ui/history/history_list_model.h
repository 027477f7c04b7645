#pragma once
// The closed trades of the History tab as a list model: the entries as they arrived, and what each
// card says (computed when a card is first painted and kept until its entry changes). A reload with the
// same entries changes nothing; one with other entries in the same places reports only the rows that
// differ, so only their cards repaint.
#include "model/history_entity.h"
#include "ui/history/history_rules.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        LineRole,
        DateRole,
        PnlEuroRole,
        PnlRole,
        ProfitRole, // bool: the band's colour
        LogoRole,   // the logo address, or an empty text for none
        IdRole,     // qint64; negative for the placeholders of a pending load
    };

    explicit HistoryListModel(QObject *parent = nullptr);

    // The list on screen, with the currency symbol and language its texts are written in.
    void setEntries(const QList<HistoryEntity> &entries, const QString &symbol, bool german);
    const QList<HistoryEntity> &entries() const { return entries_; }
    const HistoryEntity &entry(int row) const { return entries_.at(row); }
    const HistoryRules::CardText &text(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<HistoryEntity> entries_;
    mutable QList<std::optional<HistoryRules::CardText>> texts_;
    QString symbol_;
    bool german_ = false;
};
