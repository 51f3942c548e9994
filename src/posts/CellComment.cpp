#include "posts/CellComment.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/BreakingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace
{

constexpr int SidePadding = 14;
constexpr int TopPadding = 10;
constexpr int BottomPadding = 12;
constexpr int LineGap = 6;
constexpr int ColumnGap = 12;
constexpr int DefaultWidth = 360;

const QString RightToLeftMark = QStringLiteral("\u200F");

template<typename Label> Label *makeLabel(QWidget *parent, const char *name, bool wrap)
{
    auto *label = SiteText::label<Label>(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// At most length characters of text, never half of a surrogate pair, with
// an ellipsis when some were left out.
QString leftPart(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    // In a list's viewport (background role Base) a label would draw in the
    // Text colour: it keeps WindowText.
    label->setForegroundRole(QPalette::WindowText);
}

} // namespace

CellComment::CellComment(QWidget *parent)
    : PressableWidget(parent, PressPropagation::PassToParent)
{
    setObjectName(QLatin1String(ReuseIdentifier));
    setLayoutDirection(Qt::RightToLeft);
    auto *name = makeLabel<BreakingLabel>(this, "lbl_name", true);
    name->setMaximumLines(NameLines);
    // The name starts at the row's leading edge whatever its own direction
    // (a Latin name too stands at the right, away from the time).
    name->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) | Qt::AlignTop);
    m_lblName = name;
    m_lblTime = makeLabel<QLabel>(this, "lbl_time", false);
    m_lblTime->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    m_lblContent = makeLabel<BreakingLabel>(this, "lbl_content", true);
    awakeFromNib();
}

void CellComment::awakeFromNib()
{
    const AppSetting setting;
    setting.setAllFonts(m_lblName, 16);
    setting.setAllFonts(m_lblTime, 12);
    setting.setAllFonts(m_lblContent, 13);

    const QColor text = setting.getColor(QStringLiteral("CLR_LISTSTX"));
    QColor faint = text;
    faint.setAlphaF(0.6);
    setTextColor(m_lblName, text);
    setTextColor(m_lblContent, text);
    setTextColor(m_lblTime, faint);
    m_separator = text;
    m_separator.setAlphaF(0.15);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_LISTSBG")));
    setPalette(pal);
    setAutoFillBackground(true);
}

void CellComment::setComment(const QString &name, const QString &time, const QString &content)
{
    m_lblName->setText(shownName(name));
    // A text without letters (the date and the time) would be laid out left
    // to right; a right-to-left mark in front makes the date read first.
    m_lblTime->setText(time.isEmpty() ? time : RightToLeftMark + time);
    m_cut = needsCut(content);
    m_lblContent->setText(m_cut ? cutText(content) + cutMark() : content);
    layoutLabels();
}

bool CellComment::needsCut(const QString &content)
{
    if (content.size() > ShownCharacters)
        return true;
    return content.count(QLatin1Char('\n')) >= ShownLines;
}

QString CellComment::cutText(const QString &content)
{
    qsizetype end = std::min<qsizetype>(content.size(), ShownCharacters);
    // No more than ShownLines lines.
    qsizetype lineEnd = -1;
    for (int line = 0; line < ShownLines; ++line) {
        lineEnd = content.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0 || lineEnd >= end)
            break;
        if (line == ShownLines - 1)
            end = lineEnd;
    }
    // At the end of a word when one ends in the last fifth.
    if (end < content.size() && !content.at(end).isSpace()) {
        for (qsizetype at = end - 1; at > end * 4 / 5; --at) {
            if (content.at(at).isSpace()) {
                end = at;
                break;
            }
        }
    }
    // Never half of a surrogate pair.
    if (end > 0 && end < content.size() && content.at(end - 1).isHighSurrogate())
        --end;
    QString shown = content.left(end);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown;
}

QString CellComment::shownName(const QString &name)
{
    return leftPart(name, NameCharacters);
}

QString CellComment::shownTitle(const QString &name)
{
    QString title = leftPart(name, TitleCharacters);
    // One line: line breaks read as blanks.
    for (QChar &c : title) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return title;
}

QString CellComment::cutMark()
{
    return QStringLiteral(" … ادامهٔ نظر");
}

int CellComment::nameWidth(int width) const
{
    const int inner = std::max(1, width - 2 * SidePadding);
    const int time = m_lblTime->text().isEmpty() ? 0 : timeWidth() + ColumnGap;
    return std::max(1, inner - time);
}

int CellComment::timeWidth() const
{
    return m_lblTime->fontMetrics().horizontalAdvance(m_lblTime->text()) + 2 * m_lblTime->margin() + 4;
}

int CellComment::headerHeight(int width) const
{
    const int name = m_lblName->heightForWidth(nameWidth(width));
    return std::max({ name, m_lblTime->fontMetrics().height(), fontMetrics().height() });
}

int CellComment::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * SidePadding);
    int height = TopPadding + headerHeight(width) + BottomPadding;
    if (!m_lblContent->text().isEmpty())
        height += LineGap + m_lblContent->heightForWidth(inner);
    return height;
}

QSize CellComment::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : DefaultWidth;
    return QSize(width, heightForWidth(width));
}

void CellComment::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

void CellComment::layoutLabels()
{
    // Geometry in logical terms: the leading edge is the right one in a
    // right-to-left row.
    const int w = width();
    const int inner = std::max(1, w - 2 * SidePadding);
    const int header = headerHeight(w);
    const int nameW = nameWidth(w);
    const int timeW = std::max(0, inner - nameW - (m_lblTime->text().isEmpty() ? 0 : ColumnGap));
    const QRect name(SidePadding, TopPadding, nameW, header);
    const QRect time(SidePadding + inner - timeW, TopPadding, timeW, header);
    m_lblName->setGeometry(QStyle::visualRect(layoutDirection(), rect(), name));
    m_lblTime->setGeometry(QStyle::visualRect(layoutDirection(), rect(), time));
    const int contentTop = TopPadding + header + LineGap;
    m_lblContent->setGeometry(QStyle::visualRect(layoutDirection(), rect(),
        QRect(SidePadding, contentTop, inner, std::max(0, height() - contentTop - BottomPadding))));
    m_lblContent->setVisible(!m_lblContent->text().isEmpty());
}

void CellComment::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(SidePadding, height() - 1, std::max(0, width() - 2 * SidePadding), 1), m_separator);
}
