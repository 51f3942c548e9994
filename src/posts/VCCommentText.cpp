#include "posts/VCCommentText.h"

#include "core/AppSetting.h"
#include "platform/lists/RowListView.h"

#include <QLabel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace
{

constexpr int EstimatedPieceHeight = 200;

} // namespace

VCCommentText::VCCommentText(QWidget *parent)
    : ViewController(parent)
    , m_model(new QStringListModel(this))
    , m_tableV(new RowListView(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    m_tableV->setMeasuredRowHeights(EstimatedPieceHeight);
    m_tableV->setRowMaker([]() {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("lbl_content"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setContentsMargins(14, 4, 14, 4);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        AppSetting().setAllFonts(label, 13);
        return label;
    });
    m_tableV->setRowFiller(
        [](QWidget *row, const QModelIndex &index) { static_cast<QLabel *>(row)->setText(index.data().toString()); });
    m_tableV->setModel(m_model);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tableV);
}

void VCCommentText::setComment(const QString &author, const QString &content)
{
    setTitle(author);
    m_model->setStringList(inPieces(content));
}

QStringList VCCommentText::pieces() const
{
    return m_model->stringList();
}

QStringList VCCommentText::inPieces(const QString &text)
{
    QStringList out;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype newline = all.indexOf(QLatin1Char('\n'), start);
        if (newline < 0)
            newline = all.size();
        while (start < newline) {
            qsizetype end = newline;
            qsizetype next = newline;
            if (end - start > PieceLength) {
                // Break at the last blank of the piece, else at its length.
                end = start + PieceLength;
                next = end;
                for (qsizetype at = end; at > start + PieceLength / 2; --at) {
                    if (all.at(at).isSpace()) {
                        end = at;
                        next = at + 1;
                        break;
                    }
                }
                if (next == end && all.at(end - 1).isHighSurrogate())
                    next = --end;
            }
            const QStringView piece = all.mid(start, end - start);
            if (!piece.trimmed().isEmpty())
                out.append(piece.toString());
            start = next;
        }
        start = newline + 1;
    }
    return out;
}
