#pragma once

#include <QAbstractButton>

// The invisible control laid over a banner or a tile: it sends clicked()
// for a tap and darkens what it covers a little while it is held down.
class BlockTapControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit BlockTapControl(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
