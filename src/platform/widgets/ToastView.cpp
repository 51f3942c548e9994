#include "platform/widgets/ToastView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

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

QWidget *hostWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (!w->isVisible() || qobject_cast<ToastView *>(w))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        return w;
    }
    return nullptr;
}

} // namespace

ToastView::ToastView(const QString &text, double duration, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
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
    m_text = text;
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

    QWidget *host = parentWidget() ? parentWidget()->window() : hostWindow();
    if (!host) {
        deleteLater();
        return;
    }
    if (parentWidget() != host)
        setParent(host);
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
    parentWidget()->installEventFilter(this);
    place();
    raise();
    show();
    const int ms = qMax(0, qRound(m_duration * 1000.0));
    QTimer::singleShot(ms, this, &ToastView::fadeOut);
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

QSize ToastView::sizeHint() const
{
    const QWidget *host = parentWidget();
    const int hostWidth = host ? host->width() : 390;
    const int maxText = qMax(40, hostWidth - 2 * kWindowMargin - 2 * kHorizontalPadding);
    const QFontMetrics metrics(m_font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, maxText, 100000), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    // A word longer than the line is clipped rather than widening the toast.
    return { qMin(bounds.width(), maxText) + 2 * kHorizontalPadding, bounds.height() + 2 * kVerticalPadding };
}

void ToastView::place()
{
    const QWidget *host = parentWidget();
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
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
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
    painter.drawText(rect().adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding),
        Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

void ToastView::setObserver(Observer observer)
{
    ::observer() = std::move(observer);
}
