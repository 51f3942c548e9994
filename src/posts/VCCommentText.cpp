/*
 * Shows one comment's whole text as a list of pieces. setComment() cuts the text with inPieces()
 * into the string model, the row maker builds a selectable BreakingLabel for each piece, and the
 * row filler sets its text, padding and whole selection. selectWhole() and endWholeSelection()
 * keep m_wholeSelected and the labels in step, and the filler applies the flag to rows built or
 * reused later.
 */
#include "posts/VCCommentText.h"

#include "core/AppSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/BreakingLabel.h"
#include "posts/CellComment.h"

#include <QLabel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace
{

constexpr int EstimatedPieceHeight = 200;
constexpr int SidePadding = 14;
// Above the first piece and below the last; none between pieces, so that a
// paragraph cut into pieces reads as one.
constexpr int EndPadding = 8;

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

} // namespace

VCCommentText::VCCommentText(QWidget *parent)
    : ViewController(parent)
    , m_model(new QStringListModel(this))
    , m_tableV(new RowListView(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    m_tableV->setMeasuredRowHeights(EstimatedPieceHeight);
    m_tableV->setRowMaker([this]() {
        auto *label = SiteText::label<BreakingLabel>();
        label->setObjectName(QStringLiteral("lbl_content"));
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setSelectable(true);
        label->setPieceOfWhole(true);
        connect(label, &BreakingLabel::selectAllRequested, this, &VCCommentText::selectWhole);
        connect(label, &BreakingLabel::wholeSelectionEnded, this, &VCCommentText::endWholeSelection);
        AppSetting().setAllFonts(label, 13);
        return label;
    });
    m_tableV->setRowFiller([this](QWidget *row, const QModelIndex &index) {
        auto *label = static_cast<BreakingLabel *>(row);
        const QString piece = index.data().toString();
        // A blank line keeps the height of a line.
        label->setText(piece.isEmpty() ? QStringLiteral(" ") : piece);
        // Rows are built and reused as they scroll, so each fill reapplies the whole selection.
        if (m_wholeSelected)
            label->selectAsPieceOf(m_content);
        else
            label->clearWholeSelection();
        const int last = m_model->rowCount() - 1;
        // A single piece is both first and last and gets both end paddings.
        label->setContentsMargins(
            SidePadding, index.row() == 0 ? EndPadding : 0, SidePadding, index.row() == last ? EndPadding : 0);
    });
    m_tableV->setModel(m_model);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tableV);
}

void VCCommentText::setComment(const QString &author, const QString &content)
{
    setTitle(CellComment::shownTitle(author));
    // A new comment starts unselected, before its pieces reach the model.
    m_wholeSelected = false;
    m_content = content;
    m_model->setStringList(inPieces(content));
}

void VCCommentText::selectWhole()
{
    m_wholeSelected = true;
    // Only rows that exist now are reached; rows built later take the flag in the filler.
    for (BreakingLabel *piece : m_tableV->findChildren<BreakingLabel *>())
        piece->selectAsPieceOf(m_content);
}

void VCCommentText::endWholeSelection()
{
    m_wholeSelected = false;
    for (BreakingLabel *piece : m_tableV->findChildren<BreakingLabel *>())
        piece->clearWholeSelection();
}

QStringList VCCommentText::pieces() const
{
    return m_model->stringList();
}

QStringList VCCommentText::inPieces(const QString &text)
{
    QStringList out;
    int blankRun = 0;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype newline = all.indexOf(QLatin1Char('\n'), start);
        if (newline < 0)
            newline = all.size();
        qsizetype lineEnd = newline;
        // A CRLF line end loses its CR; the start check keeps an empty line from reading before
        // its start.
        if (lineEnd > start && all.at(lineEnd - 1) == u'\r')
            --lineEnd;
        if (isBlank(all.mid(start, lineEnd - start))) {
            // Blank lines between paragraphs stay (at most MaxBlankLines in
            // a row); those before the first and after the last go.
            if (!out.isEmpty() && blankRun < MaxBlankLines) {
                out.append(QString());
                ++blankRun;
            }
            start = newline + 1;
            continue;
        }
        blankRun = 0;
        while (start < lineEnd) {
            qsizetype end = lineEnd;
            qsizetype next = lineEnd;
            if (end - start > PieceLength) {
                // Break at the last blank of the piece, else at its length.
                end = start + PieceLength;
                next = end;
                // The search starts at the cut itself and stops just past half a piece. A line of
                // 4500 characters whose only blanks are at 1900 and 3950 becomes 0..1899,
                // 1901..3900 (no blank in reach, cut at length) and 3901..4499.
                for (qsizetype at = end; at > start + PieceLength / 2; --at) {
                    if (all.at(at).isSpace()) {
                        end = at;
                        next = at + 1;
                        break;
                    }
                }
                // For a cut without a blank, a cut right after a high surrogate moves back one, so
                // the surrogate pair stays together in the next piece.
                if (next == end && all.at(end - 1).isHighSurrogate())
                    next = --end;
            }
            const QStringView piece = all.mid(start, end - start);
            // A piece of blanks alone is dropped.
            if (!piece.trimmed().isEmpty())
                out.append(piece.toString());
            start = next;
        }
        start = newline + 1;
    }
    // Blank lines after the last paragraph were added like those between paragraphs; they come off
    // here.
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}
