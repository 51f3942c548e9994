#pragma once

#include "shell/SideListCell.h"

class QLabel;

// A row of the category tree: the category's name, and at the far end an
// arrow pointing onward (left, in the application's right-to-left layout).
// Every row shows the arrow, categories without sub-categories included. A
// tap is reported by clicked(); a tapped row is not highlighted. The row is
// white.
class CellCat : public SideListCell
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellCat";

    explicit CellCat(QWidget *parent = nullptr);

    QLabel *lbl_icon() const { return m_lblIcon; }

private:
    void awakeFromNib();

    QLabel *m_lblIcon = nullptr;
};
