#include "posts/VCCommentText.h"

#include "core/AppSetting.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

VCCommentText::VCCommentText(QWidget *parent)
    : ViewController(parent)
    , m_txtContent(new QPlainTextEdit(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    m_txtContent->setReadOnly(true);
    m_txtContent->setFrameShape(QFrame::NoFrame);
    m_txtContent->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtContent->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    AppSetting().setAllFonts(m_txtContent, 13);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_txtContent);
}

void VCCommentText::setComment(const QString &author, const QString &content)
{
    setTitle(author);
    m_txtContent->setPlainText(inPieces(content));
}

QString VCCommentText::inPieces(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / PieceLength + 1);
    qsizetype start = 0;
    qsizetype lineStart = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype paragraphEnd = newline < 0 ? text.size() : newline;
        if (paragraphEnd - lineStart <= PieceLength) {
            const qsizetype end = newline < 0 ? text.size() : newline + 1;
            out.append(QStringView(text).mid(start, end - start));
            start = end;
            lineStart = end;
            continue;
        }
        // Break at the last blank of the piece, else at its length.
        qsizetype cut = lineStart + PieceLength;
        for (qsizetype at = cut; at > lineStart + PieceLength / 2; --at) {
            if (text.at(at).isSpace()) {
                cut = at;
                break;
            }
        }
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        out.append(QStringView(text).mid(start, cut - start));
        out.append(QLatin1Char('\n'));
        start = cut;
        while (start < paragraphEnd && text.at(start) == QLatin1Char(' '))
            ++start;
        lineStart = start;
    }
    return out;
}
