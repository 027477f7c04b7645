/*
 * Encodes a text with libqrencode into a flat array of module flags and paints that array as black
 * squares. Encoding runs only when the text changes, while painting reuses the stored flags at
 * whatever size is asked. The widget and render() share one paint routine, so both give the same
 * picture.
 */
#include "ui/funds/qr_code_widget.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QrCodeWidget::QrCodeWidget(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    setObjectName(QStringLiteral("qrCode"));
    setFixedSize(kSize, kSize);
    encode();
}

void QrCodeWidget::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    encode();
    update();
}

void QrCodeWidget::encode()
{
    // Reset first, so an empty text or a failed encoding leaves no modules and isValid() turns
    // false instead of keeping the old code.
    modules_ = 0;
    dark_.clear();
    const QByteArray utf8 = text_.toUtf8();
    if (utf8.isEmpty())
        return;
    // Version 0 lets the library pick the smallest version that holds the text.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code)
        return;
    modules_ = code->width;
    dark_.resize(modules_ * modules_);
    for (int i = 0; i < modules_ * modules_; ++i)
        dark_[i] = char(code->data[i] & 1); // the lowest bit is the module's colour
}

QImage QrCodeWidget::render(int side) const
{
    // A new QImage has undefined pixels; paint() covers the whole square with white before
    // anything else.
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter, side);
    return image;
}

void QrCodeWidget::paint(QPainter &painter, int side) const
{
    painter.fillRect(QRect(0, 0, side, side), Qt::white);
    if (modules_ <= 0)
        return;
    const double inner = side - 2.0 * kMargin;
    // Usually fractional: side 200 leaves 180 for the code, so 25 modules get 7.2 pixels each.
    // Module 0 then spans 10 to 17, module 1 17 to 24 and module 2 24 to 32.
    const double cell = inner / modules_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules_; ++y) {
        for (int x = 0; x < modules_; ++x) {
            if (!dark_.at(y * modules_ + x))
                continue;
            // Edges are rounded to whole pixels so neighbouring modules meet without seams.
            const int left = kMargin + int(x * cell + 0.5);
            const int top = kMargin + int(y * cell + 0.5);
            const int right = kMargin + int((x + 1) * cell + 0.5);
            const int bottom = kMargin + int((y + 1) * cell + 0.5);
            painter.drawRect(QRect(left, top, right - left, bottom - top));
        }
    }
}

void QrCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, qMin(width(), height()));
}
