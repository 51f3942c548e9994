#pragma once

#include "platform/lists/PressableWidget.h"

#include <QColor>

class BlockPictureView;
class QLabel;
class QUrl;

// The post tile of the home page's post strips and grids: the post's
// picture above its title. The tile styles itself once, when it is made:
// title in the site's font at 12 in "CLR_LISTSTX", background
// "CLR_LISTSBG", corners of radius 2 clipped. A tap is reported by
// clicked().
class CellVertical : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellVertical";

    explicit CellVertical(QWidget *parent = nullptr);

    QLabel *lbl_title() const { return m_lblTitle; }
    QLabel *img_pic() const;

    // Shows the picture at url, or the placeholder when url is empty or the
    // picture cannot be fetched; a picture asked for earlier in this tile
    // never lands in it afterwards.
    void setPicture(const QUrl &url);

    QColor backgroundColor() const { return m_background; }
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void awakeFromNib();
    void layoutViews();

    QLabel *m_lblTitle = nullptr;
    BlockPictureView *m_imgPic = nullptr;
    QColor m_background;
    qreal m_cornerRadius = 2.0;
};
