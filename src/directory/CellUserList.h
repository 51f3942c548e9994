#pragma once

#include "platform/lists/PressableWidget.h"

class QLabel;

// A row of the member list: the member's picture at the leading edge (the
// right, in the right-to-left layout), the name beside it and a small line
// that invites to the profile. Owns its labels; main thread only.
class CellUserList : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellUserList";
    static constexpr int RowHeight = 64;

    explicit CellUserList(QWidget *parent = nullptr);

    QLabel *img() const { return m_img; }
    QLabel *lblName() const { return m_lblName; }
    QLabel *lblProfile() const { return m_lblProfile; }

private:
    void awakeFromNib();

    QLabel *m_img = nullptr;
    QLabel *m_lblName = nullptr;
    QLabel *m_lblProfile = nullptr;
};
