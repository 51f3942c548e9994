#pragma once

#include "platform/lists/PressableWidget.h"

class QLabel;

// A row of the post screen's custom-field list: the field's label in the
// site's font at 13, in the action colours ("CLR_ACTTX" on "CLR_ACTBG")
// with rounded corners. A tap emits clicked().
class CellCF : public PressableWidget
{
    Q_OBJECT
public:
    explicit CellCF(QWidget *parent = nullptr);

    static constexpr int RowHeight = 40;
    static constexpr int Gap = 6;

    QLabel *lbl() const { return m_lbl; }

private:
    QLabel *m_lbl;
};
