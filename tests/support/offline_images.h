#pragma once
// Coin cards fall back to the placeholder logo's address, a real web site: tests never go there.
// Nothing listens on the loopback discard port, so such a load fails at once instead of waiting for a
// name lookup.
#include "ui/widgets/circular_coin_image.h"

#include <QUrl>

namespace TestImages {
inline void usePlaceholderOffline()
{
    CircularCoinImage::setPlaceholderUrl(QUrl(QStringLiteral("http://127.0.0.1:9/placeholder.png")));
}
} // namespace TestImages
