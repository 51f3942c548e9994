#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

// A thin scroll bar that floats over a scroll area's content, as on a phone,
// so that it never narrows the content; it stays in step with the area's own
// vertical scroll bar both ways (it can be dragged).
class ScrollIndicator : public QScrollBar
{
    Q_OBJECT
public:
    static constexpr int Width = 5;

    // The area's own scroll bars should be turned off by the caller.
    ScrollIndicator(QAbstractScrollArea *area, const QString &objectName);

    // Places the indicator along the area's leading edge (left in a
    // right-to-left layout) and shows it when shown is asked for and there
    // is something to scroll.
    void place(bool shown = true);

private:
    QAbstractScrollArea *m_area;
    bool m_shown = true;
};
