#pragma once
// The exchange selector of the page app bars: a compact drop-down of the exchanges for which a key pair
// is stored, each shown as its badge only, on the exchange of the session (the one that trades). All
// selectors share the process-wide list (ExchangeSelectionState); the logic is ExchangeSelectorController.
#include "state/exchange_selection.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QComboBox;
class QPainter;

class SelectExchangeWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kTextColor = 0xFF0E6A8E;
    static constexpr int kBadgeSize = 22;
    // The data role of an entry that carries its test key "select_exchange_<name>".
    static constexpr int kKeyRole = Qt::UserRole + 1;

    // Starts loading (when the shared list is empty) and checking the key pairs at once.
    SelectExchangeWidget(std::shared_ptr<MainState> mainState, std::function<void()> onExchangeUpdate,
                         QWidget *parent = nullptr);
    ~SelectExchangeWidget() override;

    // ---- the shared selection ----
    static QList<Exchange> &exchangeList() { return ExchangeSelectionState::shared().exchangeList; }
    static std::optional<Exchange> &selectedExchange() { return ExchangeSelectionState::shared().selectedExchange; }
    static QCoro::Task<std::shared_ptr<IExchangeAPI>> getFirstSupportedExchange(User user,
                                                                                std::shared_ptr<BackendAPI> backend);
    static void resetExchangeList();

    // The longest edge the hue blend runs at; a larger header is blended at this size and scaled up.
    static constexpr int kBlendedEdge = 256;
    // The header background tinted with the selected exchange's colour (black when none is selected),
    // computed anew: blended at most kBlendedEdge pixels on its longer side, then scaled to size.
    static QImage getExchangeBoxDecoration(const QSize &size);
    // The same, kept: computed once per size, exchange colour and theme, and again only when one of them
    // changes (the few headers on screen each keep theirs). Painting is then one copy of the image.
    static QImage cachedExchangeBoxDecoration(const QSize &size);
    static void paintExchangeBoxDecoration(QPainter &painter, const QRect &box);

    // The drawn badge of an exchange: a circle in its colour with its initial.
    static QPixmap exchangeBadge(const Exchange &exchange, int size = kBadgeSize);

    QComboBox *comboBox() const { return combo_; }
    const QList<Exchange> &exchangeItems() const { return exchangeItems_; }
    const std::shared_ptr<ExchangeSelectorController> &controller() const { return controller_; }

    // The page handed the selector a new configuration: only logged.
    void widgetUpdated();

private:
    // Loads the list when empty and checks every exchange's key pair; the answer becomes the entries.
    void reload();
    void setEntries(QList<Exchange> entries);
    void refresh();
    void applyColours();

    std::shared_ptr<ExchangeSelectorController> controller_;
    QList<Exchange> exchangeItems_;
    QComboBox *combo_ = nullptr;
    quint64 loads_ = 0;
};

// The colour blend of the header tint: the source's hue with the backdrop's saturation and luminosity
// (the "hue" separable-free blend mode; QPainter has none). Alpha of the backdrop is kept.
QRgb hueBlend(QRgb backdrop, const QColor &source);

// The header background of size with every pixel hue-blended towards tint: exact, and as slow as the
// pixel count (the decoration runs it at a bounded size only).
QImage hueBlendedBackground(const QSize &size, const QColor &tint);
