#pragma once

#include <QPixmap>
#include <QPointer>
#include <QTimer>

class QPainter;
class QWidget;

// What the application's sheets share (the action sheet, the share sheet):
// a sheet is a top-level widget holding a light panel at its bottom. Over a
// window it covers that window and draws it dimmed behind the panel (a
// picture of the window, taken again now and then while the sheet shows, so
// no compositor is needed); with no window, only the panel shows, at the
// bottom of the screen. Owned by its sheet; main thread only.
class SheetBackdrop
{
public:
    static constexpr int MaxPanelWidth = 420;
    static constexpr int RefreshMs = 400;

    explicit SheetBackdrop(QWidget *sheet);

    // Sizes the panel to the area's width (at most MaxPanelWidth) and to its
    // layout's height, and places the sheet over the window (or the screen).
    void place(QWidget *panel, QWidget *over);
    // Draws the dimmed window when over one, then the panel's rounded box.
    void paint(QPainter &painter, const QWidget *panel) const;
    // Stops taking pictures of the window.
    void stop();

private:
    void refresh();

    QWidget *m_sheet;
    QPointer<QWidget> m_over;
    QPixmap m_picture; // the window under the sheet, as last drawn
    QTimer m_timer;
};
