#pragma once

#include "platform/navigation/ViewController.h"

#include <QStringList>

class QStringListModel;
class RowListView;

// The whole text of one comment, for a comment too long to be shown whole in
// its row: the author as the title (cut to one line), the text as plain text
// in a list of pieces (its paragraphs and the blank lines between them, and
// a paragraph longer than PieceLength characters in pieces that break at a
// word's end). A word wider than the screen is broken where the line ends;
// pieces follow each other without a gap. The pieces are measured as they
// come into view, so a text of any length opens at once.
//
// Each piece can be selected and copied on its own; select-all in any piece
// (keys or menu) selects the whole comment: every piece shows selected, as
// do those that come into view later, and copy gives the comment as it was
// written, until a press in a piece starts a selection of its own.
class VCCommentText : public ViewController
{
    Q_OBJECT
public:
    static constexpr int PieceLength = 2000;
    static constexpr int MaxBlankLines = 2;

    explicit VCCommentText(QWidget *parent = nullptr);

    void setComment(const QString &author, const QString &content);
    // The pieces shown, in order.
    QStringList pieces() const;
    RowListView *tableV() const { return m_tableV; }
    bool isWholeSelected() const { return m_wholeSelected; }

    // text cut into its paragraphs, and each paragraph longer than
    // PieceLength into pieces at a blank where there is one (the blank is
    // dropped). A blank line between paragraphs is an empty piece (at most
    // MaxBlankLines in a row); blank lines before the first paragraph and
    // after the last are dropped.
    static QStringList inPieces(const QString &text);

private:
    void selectWhole();
    void endWholeSelection();

    QStringListModel *m_model;
    RowListView *m_tableV;
    QString m_content;
    bool m_wholeSelected = false;
};
