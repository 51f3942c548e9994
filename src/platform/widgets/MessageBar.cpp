/*
 * Shows short-lived bars as child frames of a host window and places them by hand over its bottom
 * edge. show() first tells the observer and looks for a host. It then either restarts the timer of
 * a visible bar showing the same text, title and colour, or creates a new bar; layoutBars stacks
 * every visible bar from the bottom up. Each bar filters its host's events so it can lay the bars
 * out again on resize and stay above children added later. Its single-shot timer closes it and
 * restacks the others. The host and the observer are file-level statics shared by all bars.
 */
#include "platform/widgets/MessageBar.h"

#include "platform/style/SiteText.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace
{
// A QPointer becomes null when its window is destroyed, so a host that is gone counts as unset.
QPointer<QWidget> s_host;
MessageBar::Observer s_observer;

// A core-only application has no windows, so no host is returned. A set host yields its top-level
// window, so any widget inside it may be passed. The last fallback skips popups, tooltips and
// bars.
QWidget *hostWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (s_host)
        return s_host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible() && w->isWindow() && !(w->windowFlags() & (Qt::Popup | Qt::ToolTip))
            && !qobject_cast<MessageBar *>(w))
            return w;
    }
    return nullptr;
}
} // namespace

MessageBar::MessageBar(QWidget *host, const QString &text, const QString &actionTitle, const QColor &actionTitleColor)
    : QFrame(host)
    , m_shown { text, actionTitle, actionTitleColor }
{
    setObjectName(QStringLiteral("MessageBar"));
    // Closing deletes the bar, so a timed-out bar leaves the host's children and is no longer
    // counted.
    setAttribute(Qt::WA_DeleteOnClose);
    // The bar has no action: a press on it reaches what lies beneath (a
    // form's buttons after a failed request).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_text = SiteText::label(this);
    m_text->setText(text);
    m_text->setWordWrap(true);
    m_action = SiteText::label(this);
    m_action->setText(actionTitle);
    QPalette actionPal = m_action->palette();
    actionPal.setColor(QPalette::WindowText, actionTitleColor);
    m_action->setPalette(actionPal);
    QFont bold = m_action->font();
    bold.setBold(true);
    m_action->setFont(bold);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action, 0);

    host->installEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // The host is read before close(). The closed bar is no longer visible, so layoutBars skips it
    // and the remaining bars close the gap.
    connect(m_timer, &QTimer::timeout, this, [this] {
        QWidget *h = parentWidget();
        close();
        if (h)
            layoutBars(h);
    });
    m_timer->start(DurationMs);
}

void MessageBar::show(const QString &text, const QString &actionTitle, const QColor &actionTitleColor)
{
    // The observer is called before any host is looked for, so it hears of requests even when no
    // bar can appear.
    if (const Observer tell = s_observer)
        tell({ text, actionTitle, actionTitleColor });
    QWidget *host = hostWindow();
    if (!host)
        return;
    if (MessageBar *same = sameBar(host, { text, actionTitle, actionTitleColor })) {
        // Many requests failing together tell the reader one thing, once.
        same->m_timer->start(DurationMs);
        same->raise();
        return;
    }
    auto *bar = new MessageBar(host, text, actionTitle, actionTitleColor);
    bar->QFrame::show();
    bar->raise();
    layoutBars(host);
}

void MessageBar::layoutBars(QWidget *host)
{
    // Children come in the order they were added, so walking backwards places the newest bar
    // first. On a 600-pixel host, a newest bar of 48 px gets y 552 and an older bar of 60 px gets
    // y 492.
    const auto bars = host->findChildren<MessageBar *>(QString(), Qt::FindDirectChildrenOnly);
    int bottom = host->height();
    // The newest bar sits at the bottom, older ones above it.
    for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
        MessageBar *bar = *it;
        if (!bar->isVisible())
            continue;
        // Word-wrapped text makes the height depend on the width; a bar that reports no
        // height-for-width uses its size hint.
        const int h
            = bar->heightForWidth(host->width()) > 0 ? bar->heightForWidth(host->width()) : bar->sizeHint().height();
        bottom -= h;
        bar->setGeometry(0, bottom, host->width(), h);
    }
}

// Hidden bars are skipped, so a bar that has already closed does not absorb a new request.
MessageBar *MessageBar::sameBar(QWidget *host, const Shown &shown)
{
    const auto bars = host->findChildren<MessageBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (MessageBar *bar : bars) {
        if (bar->isVisible() && bar->m_shown == shown)
            return bar;
    }
    return nullptr;
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutBars(parentWidget());
    // A view the window takes later (a new root screen) stacks above its
    // older children: the bar stays on top of it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
        // The bar is raised at once and again on the next event-loop turn, so it also stays above
        // the new child if that child is raised after being added.
        auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        if (child && !qobject_cast<MessageBar *>(child)) {
            raise();
            QTimer::singleShot(0, this, [this] { raise(); });
        }
    }
    return QFrame::eventFilter(watched, event);
}

void MessageBar::setHostWindow(QWidget *window)
{
    s_host = window;
}

void MessageBar::setObserver(Observer observer)
{
    s_observer = std::move(observer);
}

QString MessageBar::text() const
{
    return m_text->text();
}

QString MessageBar::actionTitle() const
{
    return m_action->text();
}
