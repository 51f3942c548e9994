#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QTimer;

// A bar over the bottom of the window with a text and an action title,
// shown at once and gone after a few seconds. Several bars shown together
// stack upwards, the newest at the bottom; a bar asked for while the same
// bar (text, action title and its colour) still shows is not stacked again:
// the one shown starts its time over. Bars have no action handler: presses
// pass through them to the window beneath.
class MessageBar : public QFrame
{
    Q_OBJECT
public:
    struct Shown {
        QString text;
        QString actionTitle;
        QColor actionTitleColor;
        bool operator==(const Shown &other) const = default;
    };

    static constexpr int DurationMs = 3500;

    // Shows a bar over the bottom of the host window: the one given to
    // setHostWindow(), else the active window, else the first visible
    // top-level window. With no window (or no widget application) no bar
    // appears; the observer is told all the same.
    static void show(const QString &text, const QString &actionTitle, const QColor &actionTitleColor = Qt::red);

    static void setHostWindow(QWidget *window);

    // Told of every bar asked for, in order, before it is placed. One
    // observer at a time: whoever installs it keeps what it captures and
    // removes it by installing an empty one. Main thread only.
    using Observer = std::function<void(const Shown &shown)>;
    static void setObserver(Observer observer);

    QString text() const;
    QString actionTitle() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageBar(QWidget *host, const QString &text, const QString &actionTitle, const QColor &actionTitleColor);
    static void layoutBars(QWidget *host);
    // The bar of the host that shows the same, or nullptr.
    static MessageBar *sameBar(QWidget *host, const Shown &shown);

    Shown m_shown;
    QLabel *m_text = nullptr;
    QLabel *m_action = nullptr;
    QTimer *m_timer = nullptr;
};
