#pragma once
// The sort keys of the Assets tab: a label and the backend sort field. The process-wide list holds five
// items in a fixed order; the labels are replaced as a whole when the language or the exchange's base
// currency changes, and a screen that took the list earlier keeps its earlier items.
//
// Items have no equality: a drop-down tells them apart by identity, so they are handed out as shared
// pointers to constant items.
#include "core/json.h"

#include <QList>
#include <QString>

#include <memory>

class AppLocalizations;
class IExchangeAPI;
class FilterItem;
using FilterItemPtr = std::shared_ptr<const FilterItem>;

class FilterItem
{
public:
    FilterItem(QString name, QString key) : name(std::move(name)), key(std::move(key)) {}

    QString name; // label in the sort drop-down
    QString key; // sort field sent to the backend and stored under "meineAssetsSort"

    // {"name": name, "key": key}
    Json toJson() const;

    // The current list (always five items).
    static QList<FilterItemPtr> filterItems();
    // Replaces the whole list; the caller keeps keys and order.
    static void setFilterItems(QList<FilterItemPtr> items);
    // Back to the list at start (German labels).
    static void resetFilterItems();
    // The list at start.
    static QList<FilterItemPtr> defaultFilterItems();
    // Replaces the list by one labelled in that language and for the connector's base currency
    // (defined beside the application state, which owns the connectors).
    static void translateFilterItems(const AppLocalizations &texts, const IExchangeAPI &connector);
    // The label of the "pnlEuro" item: "PNL ", a blank, the currency's name ("Euro" before the setting
    // has loaded) and the symbol in brackets.
    static QString pnlCurrencyLabel(const AppLocalizations &texts, const IExchangeAPI &connector);
};

// The first item of the current list whose key equals key exactly; item 0 ("gesamtwertAktuell") when
// none does. Never fails, never answers null.
FilterItemPtr getFilterItem(const QString &key);
