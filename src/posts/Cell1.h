#pragma once

#include "platform/lists/PressableWidget.h"

#include <QColor>

class QLabel;
class QUrl;

// The post row of the post lists (the home page's all-posts block and the
// filtered post list): the post's picture at the leading edge, its title
// beside it and its time under the title. Rows are made by the lists and
// reused (PostListView); the list that shows a row fills its labels. A
// tap is reported by clicked().
//
// The row styles itself once, when it is made: title in the site's font at
// 13, time at 10, background "CLR_LISTSBG", title colour "CLR_LISTSTX",
// corners of radius 2 clipped. The time label stays hidden while the build's
// displayPostTime switch is off (it always is).
class Cell1 : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "Cell1";
    // The height of a row, in points.
    static constexpr int RowHeight = 88;

    explicit Cell1(QWidget *parent = nullptr);

    QLabel *lbl_title() const { return m_lblTitle; }
    QLabel *img_pic() const { return m_imgPic; }
    QLabel *lbl_time() const { return m_lblTime; }

    // Shows the picture at url, or the placeholder picture when url is empty
    // or cannot be fetched. A picture still on its way for the post this row
    // showed before never lands in it.
    void setPicture(const QUrl &url);

    QColor backgroundColor() const { return m_background; }
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void awakeFromNib();

    QLabel *m_lblTitle = nullptr;
    QLabel *m_imgPic = nullptr;
    QLabel *m_lblTime = nullptr;
    QColor m_background;
    qreal m_cornerRadius = 2.0;
};
