/*
 * Walks root and all widgets below it, and turns updates back on for each one that has them off,
 * unless it was forced off or is a window.
 */
#include "platform/lists/WidgetUpdates.h"

#include <QWidget>

void restoreWidgetUpdates(QWidget *root)
{
    if (!root || (root->parentWidget() && !root->parentWidget()->updatesEnabled()))
        return;
    QList<QWidget *> widgets { root };
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->updatesEnabled() && !w->testAttribute(Qt::WA_ForceUpdatesDisabled) && !w->isWindow())
            w->setUpdatesEnabled(true);
    }
}
