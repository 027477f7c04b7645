#pragma once
// Where to send funds so they arrive at the exchange: the user picks an asset and one of its deposit
// methods, and sees the method's address as a QR code and as text (a tap copies it), with the tag
// where the method needs one and the expiry where the address has one. Where the exchange holds no
// address yet and the method can make one, "Generate Address" asks for a new one.
#include "model/deposit_address.h"
#include "ui/kit/screen_services.h"

#include <QLabel>
#include <QWidget>

#include <memory>

class DepositFlow;
class MainState;
class QPushButton;
class QVBoxLayout;
class QrCodeWidget;
class SelectDepositMethodWidget;
class SelectExchangeAssetWidget;

// Selectable text that copies itself on a plain click (a drag still selects, and the context menu
// still offers copy). Long texts shrink to the width they get rather than being cut.
class CopyableText : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kFontPx = 26;
    static constexpr int kMinFontPx = 11;
    explicit CopyableText(const QString &text, QWidget *parent = nullptr);
    // The font size at which text fits into width.
    static int fittingPx(const QString &text, const QFont &font, int width);

signals:
    void copied(const QString &text);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
};

class Deposit : public QWidget
{
    Q_OBJECT
public:
    Deposit(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    DepositFlow *flow() const { return flow_; }
    SelectExchangeAssetWidget *assetPicker() const { return assetPicker_; }
    SelectDepositMethodWidget *methodPicker() const { return methodPicker_; }
    QPushButton *generateButton() const { return generate_; }
    QWidget *addressBlock() const { return addressBlock_; }

private:
    void refresh();
    void rebuildAddressBlock();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    DepositFlow *flow_;
    SelectExchangeAssetWidget *assetPicker_ = nullptr;
    SelectDepositMethodWidget *methodPicker_ = nullptr;
    QLabel *failure_ = nullptr;
    QWidget *addressBlock_ = nullptr;
    QVBoxLayout *addressLayout_ = nullptr;
    QPushButton *generate_ = nullptr;
    std::optional<DepositAddress> shown_;
};
