/*
 * Keeps the process-wide list of sort items behind a mutex and finds items in it by key. Readers
 * copy the list under the lock and search the copy afterwards, so a replacement in between does
 * not disturb them. The shared pointers keep replaced items alive for whoever still holds them.
 */
#include "model/filter_item.h"

#include <QMutex>

namespace {

// items may be touched only while mutex is held.
struct Current
{
    QMutex mutex;
    QList<FilterItemPtr> items = FilterItem::defaultFilterItems();
};

Current &current()
{
    // Built at first use with the default labels; the language guarantees that this happens once,
    // even when several threads arrive together.
    static Current c;
    return c;
}

} // namespace

Json FilterItem::toJson() const
{
    return Json{{"name", JsonText::toStd(name)}, {"key", JsonText::toStd(key)}};
}

QList<FilterItemPtr> FilterItem::defaultFilterItems()
{
    return {
        std::make_shared<const FilterItem>(QStringLiteral("Gesamtwert Aktuell"), QStringLiteral("gesamtwertAktuell")),
        std::make_shared<const FilterItem>(QStringLiteral("Stückpreis Aktuell"), QStringLiteral("stueckpreisAktuell")),
        std::make_shared<const FilterItem>(QStringLiteral("Kaufdatum"), QStringLiteral("kaufdatum")),
        std::make_shared<const FilterItem>(QStringLiteral("PNL Prozent(%)"), QStringLiteral("pnl")),
        std::make_shared<const FilterItem>(QStringLiteral("PNL Euro(€)"), QStringLiteral("pnlEuro")),
    };
}

QList<FilterItemPtr> FilterItem::filterItems()
{
    auto &c = current();
    QMutexLocker lock(&c.mutex);
    // The copy is made before the lock is released, because the locker is destroyed after the
    // return value exists.
    return c.items;
}

void FilterItem::setFilterItems(QList<FilterItemPtr> items)
{
    auto &c = current();
    QMutexLocker lock(&c.mutex);
    c.items = std::move(items);
}

void FilterItem::resetFilterItems() { setFilterItems(defaultFilterItems()); }

FilterItemPtr getFilterItem(const QString &key)
{
    const auto items = FilterItem::filterItems();
    // Whole keys are compared, so "pnl" finds the fourth default item and not "pnlEuro".
    for (const auto &item : items)
        if (item->key == key)
            return item;
    // The list is only ever replaced by one of five items; an empty one would be a caller's fault, and the
    // lookup still answers an item rather than nothing.
    return items.isEmpty() ? FilterItem::defaultFilterItems().first() : items.first();
}
