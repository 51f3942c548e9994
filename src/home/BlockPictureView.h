#pragma once

#include "platform/widgets/AspectFillImageView.h"

// The picture of a banner, a tile or a post cell: an aspect-filling image
// view that lets taps through to the block beneath it.
class BlockPictureView : public AspectFillImageView
{
    Q_OBJECT
public:
    explicit BlockPictureView(QWidget *parent = nullptr);
};
