#pragma once

#include "shell/SideListCell.h"

#include <QColor>

class QLabel;

// A row of the side menu: the item's icon at the leading edge (the right, in
// the application's right-to-left layout) and its title beside it. The
// menu fills the row and gives its colours; a tap is reported by clicked().
// A tapped row is not highlighted.
class CellMenu : public SideListCell
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellMenu";
    static constexpr int IconSize = 28;

    explicit CellMenu(QWidget *parent = nullptr);

    QLabel *img_icon() const { return m_imgIcon; }

    void setTitleColor(const QColor &color);

private:
    void awakeFromNib();

    QLabel *m_imgIcon = nullptr;
};
