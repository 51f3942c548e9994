/*
 * Reads the screen under a widget by mapping its area to global coordinates for PictureProbe, and
 * finds a shown top-level file dialog.
 */
#include "ScreenPixels.h"

#include "PictureProbe.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace ScreenPixels
{

QImage onScreen(const QWidget *widget, QRect area)
{
    if (area.isNull())
        area = widget->rect();
    return PictureProbe::shownAt(QRect(widget->mapToGlobal(area.topLeft()), area.size()));
}

QFileDialog *shownFileDialog()
{
    // The first visible one in top-level order wins.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace ScreenPixels
