#pragma once
// A QR code of a text, drawn with QPainter: black square modules on white, error correction level L,
// the smallest version that holds the text, and a white margin around it.
#include <QImage>
#include <QString>
#include <QWidget>

class QrCodeWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 200;
    static constexpr int kMargin = 10;

    explicit QrCodeWidget(const QString &text, QWidget *parent = nullptr);

    const QString &text() const { return text_; }
    void setText(const QString &text);
    // Whether the text could be encoded (a text too long for any version cannot).
    bool isValid() const { return modules_ > 0; }
    // The code as an image of side×side pixels, as the widget paints it.
    QImage render(int side) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void encode();
    void paint(QPainter &painter, int side) const;

    QString text_;
    int modules_ = 0;        // modules per side, 0 when nothing is encoded
    QByteArray dark_;        // modules_ × modules_ flags, row by row
};
