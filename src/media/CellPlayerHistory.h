#pragma once

#include "platform/lists/PressableWidget.h"

class QLabel;

// A row of the played-files history: the file's picture and title. A tap
// emits clicked().
class CellPlayerHistory : public PressableWidget
{
    Q_OBJECT
public:
    explicit CellPlayerHistory(QWidget *parent = nullptr);

    static constexpr int RowHeight = 72;

    // The title's font (the site's, 13).
    void awakeFromNib();

    QLabel *img() const { return m_img; }
    QLabel *lbl() const { return m_lbl; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_img;
    QLabel *m_lbl;
};
