#pragma once
// The base-currency picker of API-key management: the fiat currencies an exchange supports, from the
// backend service. It shows nothing while the list loads, when it failed or is empty, and when the
// selected id is -1.
#include "model/fiat_currency.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MainState;
class QComboBox;

class SelectCurrencyWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kHidden = -1;
    // The data role of an entry that carries its test key (the currency id as text).
    static constexpr int kKeyRole = Qt::UserRole + 1;

    SelectCurrencyWidget(std::shared_ptr<MainState> mainState, QString exchangeName,
                         std::function<void(FiatCurrency)> onSelected, std::optional<qint64> selectedId,
                         QWidget *parent = nullptr);

    // The owner's rebuild: a different exchange name asks for its list again, the same one keeps it.
    void setExchangeName(const QString &exchangeName);
    void setSelectedId(std::optional<qint64> selectedId);

    // The entries offered (currencies with an id, in list order).
    const QList<FiatCurrency> &entries() const { return entries_; }
    bool loading() const { return loading_; }
    QComboBox *comboBox() const { return combo_; }

private:
    void load();
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    QString exchangeName_;
    std::function<void(FiatCurrency)> onSelected_;
    std::optional<qint64> selectedId_;
    QList<FiatCurrency> entries_;
    bool loading_ = false;
    quint64 request_ = 0; // answers of earlier requests are dropped
    QComboBox *combo_ = nullptr;
};
