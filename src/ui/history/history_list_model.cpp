/*
 * Keeps the entries next to a cache of card texts, one slot per entry. setEntries() empties the
 * slots whose card or wording changed, and text() fills a slot when data() or another caller first
 * asks for it. The two lists must always have the same length.
 */
#include "ui/history/history_list_model.h"

namespace {

// Everything a card shows of an entry (and what a click opens).
bool sameCard(const HistoryEntity &a, const HistoryEntity &b)
{
    // A field that a card newly shows has to be added here, or a reload would keep its old text.
    return a.id == b.id && a.asset == b.asset && a.anzahlVerkauft == b.anzahlVerkauft
           && a.gesamtwertZumKauf == b.gesamtwertZumKauf && a.gesamtwertZumVerkauf == b.gesamtwertZumVerkauf
           && a.pnleuro == b.pnleuro && a.pnl == b.pnl && a.verkaufsdatum == b.verkaufsdatum
           && a.tradingPair.wsname == b.tradingPair.wsname && a.assetMetadata.logo == b.assetMetadata.logo;
}

} // namespace

HistoryListModel::HistoryListModel(QObject *parent) : QAbstractListModel(parent) {}

void HistoryListModel::setEntries(const QList<HistoryEntity> &entries, const QString &symbol, bool german)
{
    // Compared before the members are overwritten below. A new symbol or language makes every text
    // stale, even for equal entries.
    const bool sameTexts = symbol == symbol_ && german == german_;
    // Another length resets the whole model and empties all slots. With equal length, rows are
    // compared place by place.
    if (entries.size() != entries_.size()) {
        beginResetModel();
        entries_ = entries;
        texts_ = QList<std::optional<HistoryRules::CardText>>(entries_.size());
        symbol_ = symbol;
        german_ = german;
        endResetModel();
        return;
    }
    symbol_ = symbol;
    german_ = german;
    int first = -1;
    int last = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (sameTexts && sameCard(entries_.at(i), entries.at(i))) {
            entries_[i] = entries.at(i); // the fresh object; what it shows is the same
            continue;
        }
        entries_[i] = entries.at(i);
        texts_[i].reset();
        if (first < 0)
            first = int(i);
        last = int(i);
    }
    // One signal spans the first to the last change: if rows 0 and 2 differ, row 1 is reported too
    // but keeps its cached text.
    if (first >= 0)
        emit dataChanged(index(first), index(last));
}

// The row must be in range. The cache is mutable, so this const method can fill it.
const HistoryRules::CardText &HistoryListModel::text(int row) const
{
    std::optional<HistoryRules::CardText> &text = texts_[row];
    if (!text)
        text = HistoryRules::cardText(entries_.at(row), symbol_, german_);
    return *text;
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no entry has children.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return text(row).title;
    case LineRole:
        return text(row).line;
    case DateRole:
        return text(row).date;
    case PnlEuroRole:
        return text(row).pnlEuro;
    case PnlRole:
        return text(row).pnl;
    case ProfitRole:
        return text(row).profit;
    case LogoRole:
        return entries_.at(row).assetMetadata.logo.value_or(QString());
    case IdRole:
        return entries_.at(row).id;
    default:
        return {};
    }
}
