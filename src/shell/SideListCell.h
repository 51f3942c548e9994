#pragma once

#include "platform/lists/PressableWidget.h"

#include <QColor>

class QHBoxLayout;
class QLabel;

// The frame of a row of the side lists (the menu and the category tree): a
// right-to-left row of fixed height over a background colour, a separator
// line under it, the title label and the index of the list row it shows. A
// tap is reported by clicked() and passed on to whatever holds the row; a
// tapped row is not highlighted. The rows themselves add their icon and
// place it before or after the title.
class SideListCell : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 48;

    QLabel *lbl_title() const { return m_lblTitle; }

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    // The row of the list this cell shows at present.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

protected:
    SideListCell(const char *reuseIdentifier, QWidget *parent);

    // The row's layout, empty until the row fills it.
    QHBoxLayout *rowLayout() const { return m_rowLayout; }
    // Makes the title label (once); the row puts it in its layout.
    QLabel *makeTitleLabel();

    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_rowLayout = nullptr;
    QLabel *m_lblTitle = nullptr;
    QColor m_background = Qt::white;
    int m_row = -1;
};
