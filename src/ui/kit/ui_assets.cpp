#include "ui/kit/ui_assets.h"

#include <QtCore/qglobal.h>
#include <QDir>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initAssetsResource() { Q_INIT_RESOURCE(assets); }

void ensureUiAssets()
{
    static const bool done = [] {
        initAssetsResource();
        return true;
    }();
    (void)done;
}
