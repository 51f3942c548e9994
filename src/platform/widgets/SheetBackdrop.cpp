/*
 * Sizes a sheet's panel and places the sheet over a window or at the bottom of the primary screen,
 * then paints behind the panel. Over a window, a timer takes a fresh picture of that window every
 * RefreshMs, and paint() draws it dimmed. Call place() before paint(), since paint() reads the
 * window and picture that place() set. Because m_over is a QPointer, refresh() stops the timer by
 * itself once the covered window is destroyed.
 */
#include "platform/widgets/SheetBackdrop.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

SheetBackdrop::SheetBackdrop(QWidget *sheet)
    : m_sheet(sheet)
{
    m_timer.setInterval(RefreshMs);
    // The sheet is the connection's context, so refreshes stop when the sheet is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, sheet, [this] { refresh(); });
}

void SheetBackdrop::place(QWidget *panel, QWidget *over)
{
    m_over = over;
    QRect area;
    if (over)
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 400, 700);
    const int w = qMin(area.width(), MaxPanelWidth);
    panel->setFixedWidth(w);
    const QLayout *panelLayout = panel->layout();
    // A layout whose height depends on width, such as wrapping text, is measured at the panel's
    // fixed width.
    const int h = panelLayout->hasHeightForWidth() ? panelLayout->totalHeightForWidth(w)
                                                   : panelLayout->totalSizeHint().height();
    // The panel never grows taller than the area it sits in.
    panel->setFixedHeight(qMin(h, area.height()));
    if (over) {
        refresh();
        m_timer.start();
        m_sheet->setGeometry(area);
    } else {
        m_timer.stop();
        m_sheet->resize(w, panel->height());
        // The sheet is centred and stands on the area's bottom edge: for an area of 1000 by 800 at
        // the origin and a 300-high panel, it goes to (290, 500).
        m_sheet->move(
            area.x() + (area.width() - m_sheet->width()) / 2, area.y() + qMax(0, area.height() - m_sheet->height()));
    }
}

void SheetBackdrop::paint(QPainter &painter, const QWidget *panel) const
{
    if (m_over) {
        painter.drawPixmap(m_sheet->rect(), m_picture);
        painter.fillRect(m_sheet->rect(), QColor(0, 0, 0, 90));
    }
    QPainterPath box;
    box.addRoundedRect(QRectF(panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(box, QColor(0xf7, 0xf7, 0xf7));
}

void SheetBackdrop::stop()
{
    m_timer.stop();
}

void SheetBackdrop::refresh()
{
    // The window goes on changing under the sheet (pictures, pages).
    if (!m_over) {
        m_timer.stop();
        return;
    }
    m_picture = m_over->grab();
    m_sheet->update();
}
