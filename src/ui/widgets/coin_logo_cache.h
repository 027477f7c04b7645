#pragma once
// Coin logos for views that paint many coins (card lists): one decoded, small copy per address for the
// whole process, loaded through the network image cache the first time a coin is painted. Painting
// asks for the image; until it is there (or when it cannot be had) a grey disc stands in its place,
// and ready() tells the views to paint again.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QPainter;
class QRectF;

class CoinLogoCache : public QObject
{
    Q_OBJECT
public:
    // Logos are kept this many pixels square at most: sharp on a high-density screen at card size.
    static constexpr int kKeptSize = 64;

    static CoinLogoCache &shared();

    // The logo at this address, or null while it loads (the first call starts the load) or when it
    // failed. An empty address has no logo.
    const QImage *logo(const QString &url);
    bool hasFailed(const QString &url) const { return failed_.contains(url); }

    // The logo of this address clipped to a circle in box, or the grey disc.
    void paint(QPainter &painter, const QRectF &box, const QString &url);

    // Tests: forget every logo.
    void clear();

signals:
    void ready(const QString &url);

private:
    CoinLogoCache() = default;

    QHash<QString, QImage> images_;
    QSet<QString> failed_;
    QSet<QString> loading_;
    quint64 generation_ = 0;
};
