#pragma once

#include <QLabel>

// An image view for a picture that fills a box of fixed size: ImageLoader
// fills it like any label, and the picture is drawn scaled to cover the whole
// view with its aspect ratio kept (aspect fill), centred and clipped to the
// view. Nothing is drawn without a picture.
class AspectFillImageView : public QLabel
{
    Q_OBJECT
public:
    explicit AspectFillImageView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
