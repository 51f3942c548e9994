#pragma once

#include "platform/lists/PressableWidget.h"

#include <QColor>

class QLabel;

// The row of the comment list: the author's name at the leading edge, the
// comment's Persian date and time at the other end of the same line, and
// the comment's text under them, wrapped over as many lines as it needs.
// Every text is shown as plain text, never as markup; a word wider than its
// line is broken where the line ends (BreakingLabel). The name shows at most
// NameLines lines, ending in an ellipsis when it goes on, and stands at the
// row's leading edge whatever its own direction. The time label holds
// the time text behind a right-to-left mark (U+200F), so that it reads
// right to left like the rest of the row.
//
// A very long text is cut to a readable length (ShownCharacters characters
// or ShownLines lines, at a word's end where there is one) and ends in a
// mark that the rest follows a tap; so a row costs the same whatever the
// length of its comment.
//
// Rows are made by the list (a RowListView) and reused; the list fills them
// with setComment() and sizes them with heightForWidth(). A row styles
// itself once, when it is made: the site's font at 16 for the name, 12 for
// the time and 13 for the text; background "CLR_LISTSBG", texts
// "CLR_LISTSTX", a thin line under the row.
class CellComment : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr const char *ReuseIdentifier = "CellComment";
    static constexpr int ShownCharacters = 600;
    static constexpr int ShownLines = 12;
    static constexpr int NameLines = 2;
    // More than NameLines lines of the widest row can show.
    static constexpr int NameCharacters = 400;
    // More than a bar's title can show.
    static constexpr int TitleCharacters = 200;

    explicit CellComment(QWidget *parent = nullptr);

    void setComment(const QString &name, const QString &time, const QString &content);
    // Whether the row shows its text cut.
    bool isCut() const { return m_cut; }
    // Whether a text is too long to be shown whole in a row.
    static bool needsCut(const QString &content);
    // The start of a long text as a row shows it (without the mark).
    static QString cutText(const QString &content);
    // A comment author's name as a row is given it: cut to NameCharacters
    // characters (with an ellipsis), so that a name of any length costs a
    // row no more than a long one.
    static QString shownName(const QString &name);
    // The same as a screen's title: TitleCharacters characters on one line.
    static QString shownTitle(const QString &name);
    // The mark that ends a cut text: "… ادامهٔ نظر".
    static QString cutMark();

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
    bool m_cut = false;
};
