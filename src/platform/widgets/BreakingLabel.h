#pragma once

#include <QGlyphRun>
#include <QLabel>

#include <utility>

class QTextLayout;

// A label for texts from the site (comment authors and texts, order rows,
// the share sheet's preview) and texts made from them, made as every such
// label with SiteText::label<BreakingLabel>(), which shows them as plain
// text. Unlike a QLabel, a word wider than the line (a long address, a run
// of letters without a blank) is broken where the line ends instead of
// running past the label's edge; other lines still break between words. With
// setMaximumLines() it shows at most that many lines, the last one ending in
// an ellipsis when the text goes on.
//
// As in a QLabel, the text lays out in the direction of its first strong
// letter, and a line break in the text starts a new line; a leading or
// trailing alignment follows that direction unless it is given with
// Qt::AlignAbsolute (so a row can place a Latin text at its own leading
// edge). The text always starts at the top. The label wraps whatever
// wordWrap() says.
//
// A selectable label (setSelectable) lets the reader select a part of its
// text with the mouse (or all of it with the select-all keys or its menu)
// and copy it; QLabel's own text interaction stays off. The selection stays
// while the label's menu is open or its window is not the active one, and
// ends when the focus goes elsewhere in the window.
//
// A label that shows one piece of a longer text (setPieceOfWhole) takes
// part in a selection of the whole: its select-all selects its own piece
// and asks its owner for the whole (selectAllRequested); the owner marks
// every piece it shows with selectAsPieceOf(), after which each of them
// shows all of its text selected, selectedText() is the whole text and copy
// copies it. A press that starts a selection of its own, or the focus going
// elsewhere while the label is shown, ends that and emits
// wholeSelectionEnded(), so that the owner clears the other pieces.
class BreakingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BreakingLabel(QWidget *parent = nullptr);

    // At most this many lines are shown; 0 (the default) shows every line.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }

    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    // The selected part of the text (empty without a selection); the whole
    // text while the label is selected as a piece of it.
    QString selectedText() const;
    void selectAll();
    void copy() const;

    // Runs of the text isolated left to right (U+2066 ... U+2069: an address
    // in a Persian line) are drawn in this family first, the label's own
    // font drawing what it lacks: with a Latin face, their digits show as
    // written where the label's face draws "0".."9" as Persian digits. Empty
    // (the default): the whole text in the label's font.
    void setIsolatedLatinFamily(const QString &family);
    QString isolatedLatinFamily() const { return m_latinFamily; }

    void setPieceOfWhole(bool piece);
    bool isPieceOfWhole() const { return m_pieceOfWhole; }
    // Selects all of the label's text as a piece of whole.
    void selectAsPieceOf(const QString &whole);
    // Ends a selection as a piece of a whole, if the label holds one.
    void clearWholeSelection();
    bool isSelectedAsPiece() const;

    // The texts of the lines as shown at a width of the label (the last one
    // elided when lines were left out), for checks.
    QStringList shownLines(int width) const;
    // The glyphs drawn for a part of the text at a width of the label (their
    // fonts and places), for checks.
    QList<QGlyphRun> glyphRuns(int from, int length, int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectAllRequested();
    void wholeSelectionEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Layout;
    // Lays the text out for a text width (without the margins).
    void layOut(Layout &layout, int textWidth) const;
    int textWidth(int width) const;
    int verticalMargins() const;
    QRect textArea() const;
    // The text position under a point of the label.
    int positionAt(const QPoint &point) const;
    // The selection as [start, end) of the current text; empty when none.
    std::pair<int, int> selection() const;
    void clearSelection();

    int m_maximumLines = 0;
    QString m_latinFamily;
    bool m_selectable = false;
    bool m_selecting = false;
    int m_anchor = -1;
    int m_position = -1;
    // The text the selection was made in; another text has none.
    QString m_selectedIn;
    bool m_pieceOfWhole = false;
    // While the label is selected as a piece: the whole text (null otherwise).
    QString m_whole;
    // The last height measured, for its text, font and width.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
