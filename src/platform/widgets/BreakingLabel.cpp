/*
 * Lays out a QLabel's plain text with QTextLayout so that a word too wide for the line breaks
 * inside itself, caps the number of lines with an elided last line, and draws, measures and
 * hit-tests from that one layout. layOut() is the single path: heightForWidth(), paintEvent(),
 * positionAt(), shownLines() and glyphRuns() each build a fresh Layout from the current text,
 * font, alignment and margins. heightForWidth() caches its result keyed on text, font and width;
 * the setters and font or direction changes drop that cache by setting m_measuredWidth to -1. The
 * selection state is set by the mouse, key and menu handlers and read by paintEvent(),
 * selectedText() and copy().
 */
#include "platform/widgets/BreakingLabel.h"

#include "platform/widgets/FieldStyle.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// A width for sizeHint(), in average letters.
constexpr int HintLetters = 40;

// Unicode directional isolate marks: the first three each open an isolate, and the last closes the
// innermost one still open.
constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t RightToLeftIsolate = 0x2067;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

// The runs of text between a left-to-right isolate and its closing mark
// (the marks included; an isolate left open runs to the end), outermost
// only.
QList<std::pair<int, int>> leftToRightIsolates(const QString &text)
{
    QList<std::pair<int, int>> runs;
    // depth counts isolates of every kind, so a right-to-left or first-strong isolate nested in a
    // left-to-right one keeps the run open until its own closing mark; one opened at depth 0
    // raises depth but leaves start at -1, so it adds no run.
    int depth = 0;
    int start = -1;
    for (int i = 0; i < int(text.size()); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == LeftToRightIsolate || c == RightToLeftIsolate || c == FirstStrongIsolate) {
            // Example: in "a", LRI, "b", RLI, "c", PDI, "d", PDI, "e" the LRI at 1 sets start, the
            // RLI at 3 makes depth 2, the PDI at 5 makes it 1, and the PDI at 7 closes the run {1,
            // 7}.
            if (depth == 0 && c == LeftToRightIsolate)
                start = i;
            ++depth;
        } else if (c == PopDirectionalIsolate && depth > 0) {
            if (--depth == 0 && start >= 0) {
                runs.append({ start, i + 1 - start });
                start = -1;
            }
        } else if (c == QChar::ParagraphSeparator) {
            depth = 0; // isolates end with their paragraph
            if (start >= 0) {
                runs.append({ start, i - start });
                start = -1;
            }
        }
    }
    // An isolate still open at the end runs to the last character.
    if (start >= 0)
        runs.append({ start, int(text.size()) - start });
    return runs;
}

} // namespace

// One lay-out pass: lines counts the lines created (no more than m_maximumLines when that is set),
// and height is the sum of their heights.
struct BreakingLabel::Layout {
    QString text;
    std::unique_ptr<QTextLayout> layout;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment alignment;
    int lines = 0;
    // The last line's text with its ellipsis, when lines were left out.
    QString elided;
    qreal height = 0;
};

BreakingLabel::BreakingLabel(QWidget *parent)
    : QLabel(parent)
{
    // Site text, whichever way the label was made (SiteText::label).
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void BreakingLabel::setMaximumLines(int lines)
{
    // A negative count is treated as 0, which shows every line.
    lines = std::max(0, lines);
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    // The height cache is keyed only on text, font and width, so a change in lines or family must
    // drop it here.
    m_measuredWidth = -1;
    updateGeometry();
    update();
}

void BreakingLabel::setIsolatedLatinFamily(const QString &family)
{
    if (family == m_latinFamily)
        return;
    m_latinFamily = family;
    m_measuredWidth = -1;
    updateGeometry();
    update();
}

int BreakingLabel::textWidth(int width) const
{
    // Both sides lose the contents margin and QLabel's margin; the result never drops below 1, so
    // a layout always gets a positive width. Example: width 100, contents margins 5 and 5, margin
    // 2 gives 86.
    const QMargins margins = contentsMargins();
    return std::max(1, width - margins.left() - margins.right() - 2 * margin());
}

int BreakingLabel::verticalMargins() const
{
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom() + 2 * margin();
}

void BreakingLabel::layOut(Layout &out, int width) const
{
    // Replacing one character with one keeps every position in out.text equal to the same position
    // in text(), which selection() and positionAt() rely on.
    out.text = text();
    // A line break in the text starts a new line of the same paragraph, as
    // in a QLabel.
    out.text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The direction comes from the first strong letter of the text.
    out.direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // visualAlignment turns a leading or trailing alignment into left or right for that direction
    // unless Qt::AlignAbsolute is set; the vertical bits are dropped because the text always
    // starts at the top.
    out.alignment = QStyle::visualAlignment(out.direction, alignment()) & Qt::AlignHorizontal_Mask;

    QTextOption option;
    // Lines break between words where they can and inside a word only when that word is wider than
    // the line.
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(out.direction);
    option.setAlignment(out.alignment);
    out.layout = std::make_unique<QTextLayout>(out.text, font());
    out.layout->setTextOption(option);
    // Each left-to-right isolate gets a format whose font tries the Latin family first.
    if (!m_latinFamily.isEmpty()) {
        const QFont latin = FieldStyle::withFamilyFirst(font(), m_latinFamily);
        QList<QTextLayout::FormatRange> formats;
        for (const auto &[start, length] : leftToRightIsolates(out.text)) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setFont(latin);
            formats.append(range);
        }
        out.layout->setFormats(formats);
    }
    out.layout->setCacheEnabled(true);
    out.layout->beginLayout();
    qreal y = 0;
    out.lines = 0;
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid())
            break;
        // With leading included, the line heights add up to the font's line spacing, and y stacks
        // the lines one under another.
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++out.lines;
        // At the cap no further lines are made; when the text goes on past this line, the elided
        // text starts at this line's start and takes in all the rest, its line separators turned
        // to spaces so that it elides as one line.
        if (m_maximumLines > 0 && out.lines == m_maximumLines) {
            const qsizetype rest = line.textStart();
            if (line.textStart() + line.textLength() < out.text.size()) {
                QString last = out.text.mid(rest);
                last.replace(QChar::LineSeparator, QLatin1Char(' '));
                // One more letter than fits, so that the ellipsis shows even
                // where the line's own text would fit.
                out.elided = fontMetrics().elidedText(last + QChar(0x2026), Qt::ElideRight, width);
            }
            break;
        }
    }
    out.layout->endLayout();
    // The height runs to the bottom of the last line made.
    out.height = y;
}

QStringList BreakingLabel::shownLines(int width) const
{
    Layout laid;
    layOut(laid, textWidth(width));
    QStringList lines;
    // Each line's text is cut from out.text, except the last, which is the elided text when lines
    // were left out.
    for (int i = 0; i < laid.lines; ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        if (i == laid.lines - 1 && !laid.elided.isEmpty())
            lines << laid.elided;
        else
            lines << laid.text.mid(line.textStart(), line.textLength());
    }
    return lines;
}

QList<QGlyphRun> BreakingLabel::glyphRuns(int from, int length, int width) const
{
    Layout laid;
    layOut(laid, textWidth(width));
    return laid.layout->glyphRuns(from, length);
}

int BreakingLabel::heightForWidth(int width) const
{
    // An empty text is only as tall as its margins.
    if (text().isEmpty())
        return verticalMargins();
    if (width != m_measuredWidth || text() != m_measuredText || font() != m_measuredFont) {
        Layout laid;
        layOut(laid, textWidth(width));
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredWidth = width;
        // Rounded up so a fractional line height is never clipped. Example: three lines of 17.4
        // make 52.2, stored as 53.
        m_measuredHeight = int(std::ceil(laid.height));
    }
    return m_measuredHeight + verticalMargins();
}

QSize BreakingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Forty average letters wide plus the horizontal margins; the height is measured at that
    // width, which also refills the cache.
    const int width = fontMetrics().averageCharWidth() * HintLetters + margins.left() + margins.right() + 2 * margin();
    return QSize(width, heightForWidth(width));
}

QSize BreakingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // One average letter wide and one line high, plus margins.
    return QSize(fontMetrics().averageCharWidth() + margins.left() + margins.right() + 2 * margin(),
        fontMetrics().height() + verticalMargins());
}

void BreakingLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        m_measuredWidth = -1;
    QLabel::changeEvent(event);
}

QRect BreakingLabel::textArea() const
{
    // The same insets that textWidth() and verticalMargins() take off, used for painting and hit
    // tests.
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

void BreakingLabel::setSelectable(bool selectable)
{
    m_selectable = selectable;
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Click focus lets the label take the focus on a press, so that focusOutEvent() can end the
    // selection.
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    if (!selectable)
        clearSelection();
}

std::pair<int, int> BreakingLabel::selection() const
{
    // No selection when either end is unset, when both ends meet, or when the text has changed
    // since the selection was made; otherwise the ends are ordered and clamped to the text's size.
    // Example: anchor 7 and position 3 give {3, 7}.
    if (m_anchor < 0 || m_position < 0 || m_anchor == m_position || text() != m_selectedIn)
        return { 0, 0 };
    const int size = int(text().size());
    return { std::clamp(std::min(m_anchor, m_position), 0, size), std::clamp(std::max(m_anchor, m_position), 0, size) };
}

QString BreakingLabel::selectedText() const
{
    if (isSelectedAsPiece())
        return m_whole;
    const auto [start, end] = selection();
    return text().mid(start, end - start);
}

void BreakingLabel::selectAll()
{
    // The piece state goes first, so selectedText() is the label's own text until the owner
    // answers selectAllRequested with selectAsPieceOf().
    m_whole = QString();
    m_selectedIn = text();
    m_anchor = 0;
    m_position = int(text().size());
    update();
    if (m_pieceOfWhole)
        emit selectAllRequested();
}

void BreakingLabel::setPieceOfWhole(bool piece)
{
    m_pieceOfWhole = piece;
    if (!piece)
        clearWholeSelection();
}

void BreakingLabel::selectAsPieceOf(const QString &whole)
{
    // A null whole becomes an empty but non-null string, because a null m_whole means "not
    // selected as a piece".
    m_whole = whole.isNull() ? QStringLiteral("") : whole;
    m_selectedIn = text();
    m_anchor = 0;
    m_position = int(text().size());
    update();
}

void BreakingLabel::clearWholeSelection()
{
    // Only a selection as a piece is cleared here; a selection of the label's own stays.
    if (!m_whole.isNull())
        clearSelection();
}

bool BreakingLabel::isSelectedAsPiece() const
{
    const auto [start, end] = selection();
    // A non-null whole counts only while there is a nonempty selection.
    return !m_whole.isNull() && end > start;
}

void BreakingLabel::copy() const
{
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void BreakingLabel::clearSelection()
{
    // The whole text is dropped even when no ends are set; a repaint is asked for only when there
    // was a selection.
    m_whole = QString();
    if (m_anchor < 0 && m_position < 0)
        return;
    m_anchor = m_position = -1;
    update();
}

int BreakingLabel::positionAt(const QPoint &point) const
{
    const QRect area = textArea();
    Layout laid;
    // The layout is made at the text area's width, the same one paintEvent() draws at.
    layOut(laid, std::max(1, area.width()));
    const qreal y = point.y() - area.top();
    // A point above the text, or text with no lines, maps to position 0.
    if (laid.lines == 0 || y < 0)
        return 0;
    for (int i = 0; i < laid.lines; ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        // The first line whose bottom is below the point gives the position, from x measured
        // against the area's left edge.
        if (y < line.y() + line.height())
            return line.xToCursor(point.x() - area.left());
    }
    // A point below the last line maps to the end of the text.
    return int(text().size());
}

void BreakingLabel::mousePressEvent(QMouseEvent *event)
{
    // Without selection, or for any other button, the press goes to QLabel.
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // A selection of this piece's own ends that of the whole text.
    if (!m_whole.isNull()) {
        m_whole = QString();
        emit wholeSelectionEnded();
    }
    // The press sets both ends at the pressed position and records the text, so a later change of
    // text drops the selection.
    m_selectedIn = text();
    m_anchor = m_position = positionAt(event->position().toPoint());
    m_selecting = true;
    update();
    event->accept();
}

void BreakingLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    m_position = positionAt(event->position().toPoint());
    update();
    event->accept();
}

void BreakingLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    // The release sets the final end.
    m_position = positionAt(event->position().toPoint());
    update();
    event->accept();
}

void BreakingLabel::keyPressEvent(QKeyEvent *event)
{
    // Copy and select-all keys act only on a selectable label; all other keys go to QLabel.
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void BreakingLabel::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selectable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("کپی"), this, &BreakingLabel::copy);
    // Copy is disabled when nothing is selected.
    copyAction->setEnabled(!selectedText().isEmpty());
    menu.addAction(QStringLiteral("انتخاب همه"), this, &BreakingLabel::selectAll);
    menu.exec(event->globalPos());
    event->accept();
}

void BreakingLabel::focusOutEvent(QFocusEvent *event)
{
    // The menu takes the focus for a while, and another window may: the
    // selection stays for them. (On some platforms the menu's own window
    // becomes the active one.) A piece that scrolls out of view keeps the
    // selection of the whole text for the pieces still shown.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        // Read before clearSelection(), which nulls m_whole.
        const bool whole = !m_whole.isNull();
        clearSelection();
        if (whole && isVisible())
            emit wholeSelectionEnded();
    }
    QLabel::focusOutEvent(event);
}

void BreakingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = textArea();
    if (text().isEmpty() || area.isEmpty())
        return;
    Layout laid;
    layOut(laid, area.width());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    painter.setClipRect(area);
    // The number of lines drawn from the layout; an elided last line is drawn apart as text.
    const int lastFull = laid.elided.isEmpty() ? laid.lines : laid.lines - 1;
    const auto [start, end] = selection();
    // With a selection and no elided line, the whole layout is drawn at once with the selected
    // range highlighted; when lines were left out, the selection is not highlighted.
    if (end > start && laid.elided.isEmpty()) {
        QTextLayout::FormatRange selected;
        selected.start = start;
        selected.length = end - start;
        selected.format.setBackground(palette().brush(group, QPalette::Highlight));
        selected.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        laid.layout->draw(&painter, area.topLeft(), { selected });
        return;
    }
    for (int i = 0; i < lastFull; ++i)
        laid.layout->lineAt(i).draw(&painter, area.topLeft());
    if (!laid.elided.isEmpty()) {
        const QTextLine line = laid.layout->lineAt(laid.lines - 1);
        // The elided text fills the last line's box, at its y and rounded-up height; the alignment
        // is already visual, so it is given with Qt::AlignAbsolute.
        const QRect lineRect(area.left(), area.top() + int(line.y()), area.width(), int(std::ceil(line.height())));
        painter.setLayoutDirection(laid.direction);
        painter.drawText(lineRect, int(laid.alignment | Qt::AlignAbsolute | Qt::AlignVCenter), laid.elided);
    }
}
