#include "platform/widgets/ToastView.h"

#include "platform/style/SiteText.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>

namespace
{

constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 10;
constexpr int kWindowMargin = 24;
constexpr int kFadeMs = 250;

ToastView::Observer &observer()
{
    static ToastView::Observer o;
    return o;
}

// The toast on the screen, and those waiting for it to go, oldest first.
QPointer<ToastView> &current()
{
    static QPointer<ToastView> toast;
    return toast;
}

QList<QPointer<ToastView>> &waiting()
{
    static QList<QPointer<ToastView>> list;
    return list;
}

// The window a toast shows over: the active one, else the first visible
// one; never the window that is going (leaving).
QWidget *hostWindow(const QWidget *leaving = nullptr)
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != leaving && active->isVisible())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w == leaving || !w->isVisible() || qobject_cast<ToastView *>(w))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        return w;
    }
    return nullptr;
}

// At most MaxChars letters (a surrogate pair kept whole), then an ellipsis.
// A site's message reads in the order of its letters, whatever direction
// controls it holds.
QString cutToMaxChars(const QString &given)
{
    const QString text = SiteText::isolated(given);
    if (text.size() <= ToastView::MaxChars)
        return text;
    qsizetype end = ToastView::MaxChars;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace

ToastView::ToastView(const QString &text, double duration, QWidget *parent)
    : QWidget(parent)
    , m_text(cutToMaxChars(text))
    , m_font(QApplication::font())
    , m_duration(duration)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ToastView::setText(const QString &text)
{
    m_text = cutToMaxChars(text);
    place();
    update();
}

void ToastView::setTextFont(const QFont &font)
{
    m_font = font;
    place();
    update();
}

void ToastView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void ToastView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void ToastView::setGravity(int gravity)
{
    m_gravity = gravity;
    place();
}

void ToastView::showToast()
{
    if (const ToastView::Observer tell = observer())
        tell({ m_text, m_textColor, m_backgroundColor, m_font, m_duration, m_gravity });

    m_window = parentWidget() ? parentWidget()->window() : hostWindow();
    if (!m_window) {
        deleteLater();
        return;
    }
    // Waiting in its own window, which outlives the sheets over it; start()
    // moves it on top.
    if (parentWidget() != m_window)
        setParent(m_window);
    // Toasts share one spot: one shown at a time, the others in turn.
    if (current()) {
        waiting().append(this);
        return;
    }
    start();
}

void ToastView::start()
{
    current() = this;
    connect(this, &QObject::destroyed, qApp, &ToastView::showNext, Qt::QueuedConnection);
    // Watches the windows coming and going while the toast shows (see
    // eventFilter), its own window's size among them.
    qApp->installEventFilter(this);
    moveTo(topHost());
    if (!parentWidget())
        return;
    place();
    raise();
    show();
    const int ms = qMax(0, qRound(m_duration * 1000.0));
    QTimer::singleShot(ms, this, &ToastView::fadeOut);
}

QWidget *ToastView::topHost(const QWidget *leaving) const
{
    QWidget *base = m_window;
    if (!base || base == leaving || !base->isVisible())
        base = hostWindow(leaving);
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != leaving && modal != base && modal->isVisible() && !qobject_cast<ToastView *>(modal)
        && (!base || modal->geometry().contains(base->geometry().center())))
        return modal;
    return base;
}

void ToastView::moveTo(QWidget *host)
{
    if (!host) {
        // No window left to show in.
        hide();
        setParent(nullptr);
        deleteLater();
        return;
    }
    if (host == parentWidget())
        return;
    setParent(host);
    place();
    raise();
    show();
}

void ToastView::showNext()
{
    if (current())
        return;
    while (!waiting().isEmpty()) {
        const QPointer<ToastView> next = waiting().takeFirst();
        if (next && next->parentWidget()) {
            next->start();
            return;
        }
    }
}

void ToastView::fadeOut()
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(kFadeMs);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    animation->start();
}

namespace
{

int textWidthIn(const QWidget *host)
{
    const int hostWidth = host ? host->width() : 390;
    return qMax(40, hostWidth - 2 * kWindowMargin - 2 * kHorizontalPadding);
}

// A line of the layout as drawn: without its line separator and the blanks
// at its end.
QString lineText(const QString &text, const QTextLine &line)
{
    QString part = text.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
        part.chop(1);
    return part;
}

} // namespace

Qt::LayoutDirection ToastView::textDirection() const
{
    // A text isolated whole takes the direction of what it isolates.
    return SiteText::withoutIsolate(m_text).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void ToastView::layOutText(int width)
{
    QString text = m_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setTextDirection(textDirection());
    // A word wider than the line breaks anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == MaxLines - 1) {
            // The last line shown: the rest of its paragraph, elided, and an
            // ellipsis as well when more paragraphs follow.
            const QFontMetrics metrics(m_font);
            const qsizetype end = text.indexOf(QChar::LineSeparator, line.textStart());
            const QString last = text.mid(line.textStart(), end < 0 ? -1 : end - line.textStart()).trimmed();
            QString shown = metrics.elidedText(last, Qt::ElideRight, width);
            if (end >= 0 && shown == last && !QStringView(text).mid(end + 1).trimmed().isEmpty()) {
                const QChar ellipsis(0x2026);
                shown = metrics.elidedText(last, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
                if (!shown.endsWith(ellipsis))
                    shown += ellipsis;
            }
            lines.append(shown);
            break;
        }
        lines.append(lineText(text, line));
    }
    layout.endLayout();
    m_shown = lines.join(QLatin1Char('\n'));
}

QSize ToastView::sizeHint() const
{
    // The lines as laid out, each on its own: nothing wraps them again.
    const int maxText = textWidthIn(parentWidget());
    const QFontMetricsF metrics(m_font);
    const QStringList lines = m_shown.split(QLatin1Char('\n'));
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int height = qCeil(metrics.lineSpacing() * lines.size());
    return { qMin(qCeil(widest), maxText) + 2 * kHorizontalPadding, height + 2 * kVerticalPadding };
}

void ToastView::place()
{
    const QWidget *host = parentWidget();
    layOutText(textWidthIn(host));
    if (!host)
        return;
    const QSize size = sizeHint();
    const int x = (host->width() - size.width()) / 2;
    int y;
    switch (m_gravity & 0x70) { // vertical part of the gravity code
    case GravityTop:
        y = qMax(kWindowMargin, host->height() / 10);
        break;
    case GravityCenterVertical:
        y = (host->height() - size.height()) / 2;
        break;
    default:
        y = host->height() - qMax(kWindowMargin, host->height() / 10) - size.height();
        break;
    }
    setGeometry(QRect(QPoint(x, y), size));
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of every object, the web engine's own among
    // them (built without type information, so that no member of theirs may
    // be called here): watched is only compared until it is known to be the
    // toast's window or a top-level widget.
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == parentWidget())
            place();
        break;
    case QEvent::Show: {
        // A sheet or dialog comes up: once it is the modal window (after its
        // Show event), the toast moves on top of it.
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto shown = std::find(windows.cbegin(), windows.cend(), watched);
        if (shown != windows.cend() && (*shown)->isModal() && *shown != window())
            QTimer::singleShot(0, this, [this] { moveTo(topHost()); });
        break;
    }
    case QEvent::Hide:
        // The window the toast shows in goes (perhaps deleted right after):
        // the toast moves to the window beneath at once.
        if (QWidget *host = parentWidget(); host && watched == host)
            moveTo(topHost(host));
        break;
    default:
        break;
    }
    return false;
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    QPainterPath path;
    const qreal radius = qMin<qreal>(height() / 2.0, 12.0);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, m_backgroundColor);
    painter.setPen(m_textColor);
    painter.setFont(m_font);
    // The text's own direction, whatever the window's: an ellipsis ends a
    // Persian line at its left.
    painter.setLayoutDirection(textDirection());
    // The lines as laid out: wrapped again here, a line that fills its width
    // to a fraction of a pixel would break once more, past MaxLines.
    painter.drawText(rect().adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding),
        Qt::AlignCenter | Qt::TextDontClip, m_shown);
}

void ToastView::setObserver(Observer observer)
{
    ::observer() = std::move(observer);
}
