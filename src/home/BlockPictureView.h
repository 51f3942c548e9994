#pragma once

#include <QLabel>

// The picture of a banner, a tile or a post cell: an image view that
// ImageLoader fills like any label, drawn scaled to cover the whole view
// (aspect fill) and clipped to it.
class BlockPictureView : public QLabel
{
    Q_OBJECT
public:
    explicit BlockPictureView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
