/*
 * Keeps one small image per address and draws it as a disc, starting the load on the first
 * request. An address is in at most one of images_, loading_ and failed_: logo() puts it in
 * loading_, and the answer moves it to one of the other two and emits ready() in either case.
 * generation_ ties each answer to the state it was requested in, so that one arriving after
 * clear() is dropped.
 */
#include "ui/widgets/coin_logo_cache.h"

#include "api/network_image_cache.h"
#include "core/debug_log.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

CoinLogoCache &CoinLogoCache::shared()
{
    // Owned by the application object, so it goes with it and its tasks end with it.
    static CoinLogoCache *cache = [] {
        auto *c = new CoinLogoCache;
        c->setParent(QCoreApplication::instance());
        return c;
    }();
    return *cache;
}

const QImage *CoinLogoCache::logo(const QString &url)
{
    if (url.isEmpty())
        return nullptr;
    const auto found = images_.constFind(url);
    // The pointer leads into images_, so use it at once: a later insert or clear() can invalidate
    // it.
    if (found != images_.constEnd())
        return &found.value();
    // A failed address is not tried again until clear().
    if (failed_.contains(url) || loading_.contains(url))
        return nullptr;
    loading_.insert(url);
    const quint64 generation = generation_;
    runFor(
        this, NetworkImageCache::instance().loadImage(QUrl(url), kKeptSize),
        [this, url, generation](QImage image) {
            if (generation != generation_)
                return; // cleared meanwhile
            loading_.remove(url);
            // A null image counts as a failure; otherwise logo() would return an image with
            // nothing to draw.
            if (image.isNull())
                failed_.insert(url);
            else
                images_.insert(url, std::move(image));
            emit ready(url);
        },
        [this, url, generation](const std::exception &e) {
            if (generation != generation_)
                return;
            loading_.remove(url);
            failed_.insert(url);
            debugLog(QStringLiteral("Image could not be loaded: ") + url + QStringLiteral(" ") + QString::fromUtf8(e.what()));
            emit ready(url);
        });
    return nullptr;
}

void CoinLogoCache::paint(QPainter &p, const QRectF &box, const QString &url)
{
    // Keeps the clip path and render hints from leaking into the caller's painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(box);
    if (const QImage *image = logo(url)) {
        p.setClipPath(circle);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, *image);
    } else {
        p.fillPath(circle, ColorNotifier::shared().textColorGrey());
    }
    p.restore();
}

void CoinLogoCache::clear()
{
    ++generation_;
    images_.clear();
    failed_.clear();
    loading_.clear();
}
