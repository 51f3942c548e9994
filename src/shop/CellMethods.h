#pragma once

#include "platform/lists/PressableWidget.h"

class QLabel;

// A row of the purchase screen's two lists (plans and payment methods): one
// line of text in the site's font at 13, right to left; a picked row is
// drawn in the site's action colours. A tap emits clicked().
class CellMethods : public PressableWidget
{
    Q_OBJECT
public:
    explicit CellMethods(QWidget *parent = nullptr);

    static constexpr int RowHeight = 48;

    QLabel *lbl() const { return m_lbl; }
    void setPicked(bool picked);
    bool isPicked() const { return m_picked; }

private:
    QLabel *m_lbl;
    bool m_picked = false;
};
