#pragma once

#include "platform/ViewController.h"

class QPlainTextEdit;

// The whole text of one comment, for a comment too long to be shown whole in
// its row: the author as the title, the text read-only and as plain text,
// scrolling. A paragraph longer than PieceLength characters is shown in
// pieces that break at a word's end, so that no line of any length has to
// be laid out at once.
class VCCommentText : public ViewController
{
    Q_OBJECT
public:
    static constexpr int PieceLength = 2000;

    explicit VCCommentText(QWidget *parent = nullptr);

    void setComment(const QString &author, const QString &content);
    QPlainTextEdit *txtContent() const { return m_txtContent; }

    // text with a line break put into every paragraph longer than
    // PieceLength, at a blank where there is one.
    static QString inPieces(const QString &text);

private:
    QPlainTextEdit *m_txtContent;
};
