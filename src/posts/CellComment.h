#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// The row of the comment list: the author's name at the leading edge, the
// comment's Persian date and time at the other end of the same line, and
// the comment's text under them, wrapped over as many lines as it needs.
// Every text is shown as plain text, never as markup. The time label holds
// the time text behind a right-to-left mark (U+200F), so that it reads
// right to left like the rest of the row.
//
// Rows are made by the list (CommentListView) and reused; the list fills
// them with setComment() and sizes them with heightForWidth(). A row styles
// itself once, when it is made: the site's font at 16 for the name, 12 for
// the time and 13 for the text; background "CLR_LISTSBG", texts
// "CLR_LISTSTX", a thin line under the row.
class CellComment : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellComment";

    explicit CellComment(QWidget *parent = nullptr);

    void setComment(const QString &name, const QString &time, const QString &content);

    QLabel *lbl_name() const { return m_lblName; }
    QLabel *lbl_time() const { return m_lblTime; }
    QLabel *lbl_content() const { return m_lblContent; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void awakeFromNib();
    void layoutLabels();
    int nameWidth(int width) const;
    int timeWidth() const;
    int headerHeight(int width) const;

    QLabel *m_lblName = nullptr;
    QLabel *m_lblTime = nullptr;
    QLabel *m_lblContent = nullptr;
    QColor m_separator;
};
