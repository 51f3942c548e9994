#pragma once

#include <QWidget>

class QLabel;

// A row of the category tree: the category's name, and at the far end an
// arrow pointing onward (left, in the application's right-to-left layout).
// Every row shows the arrow, categories without sub-categories included. A
// tap is reported by clicked(); a tapped row is not highlighted.
class CellCat : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellCat";
    static constexpr int RowHeight = 48;

    explicit CellCat(QWidget *parent = nullptr);

    QLabel *lbl_title() const { return m_lblTitle; }
    QLabel *lbl_icon() const { return m_lblIcon; }

    // The row of the tree's list this cell shows at present.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void awakeFromNib();

    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblIcon = nullptr;
    int m_row = -1;
    bool m_pressed = false;
};
