/*
 * Makes a picture view that lets all mouse events through and puts no size demands on its layout.
 */
#include "home/BlockPictureView.h"

BlockPictureView::BlockPictureView(QWidget *parent)
    : AspectFillImageView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}
