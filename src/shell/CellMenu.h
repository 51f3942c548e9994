#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A row of the side menu: the item's icon at the leading edge (the right, in
// the application's right-to-left layout) and its title beside it. The
// menu fills the row; a tap is reported by clicked(). A tapped row is not
// highlighted.
class CellMenu : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellMenu";
    static constexpr int RowHeight = 48;
    static constexpr int IconSize = 28;

    explicit CellMenu(QWidget *parent = nullptr);

    QLabel *img_icon() const { return m_imgIcon; }
    QLabel *lbl_title() const { return m_lblTitle; }

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setTitleColor(const QColor &color);

    // The row of the menu's list this cell shows at present.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

signals:
    // A tap: pressed and released inside the row.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void awakeFromNib();

    QLabel *m_imgIcon = nullptr;
    QLabel *m_lblTitle = nullptr;
    QColor m_background = Qt::white;
    int m_row = -1;
    bool m_pressed = false;
};
