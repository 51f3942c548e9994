#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// A short message over the screen. It is placed over the application's
// active window (or the first visible one), shown for its duration, then
// fades and deletes itself. Nothing cancels a toast: toasts shown close
// together are all shown, one after another in the order they were shown.
//
// A toast stays on top of the sheets and dialogs that are windows of their
// own (a modal window over its window): shown while one is up, or when one
// comes up while it shows, it moves into that window, and back when that
// window goes, so it is never dimmed behind a sheet.
//
// A text longer than a toast can show is cut to MaxLines lines, the last one
// ending with an ellipsis; a text of any size is cut first to MaxChars
// letters, so that no more is measured or drawn than fits. The lines drawn
// are the lines laid out, never wrapped again. A text is shown as a site's
// text (SiteText): no direction override in it reverses what follows.
//
// Gravity follows the usual gravity codes: 48 places the toast near the top
// of the window, 80 near the bottom, 16 in the middle (vertically); the toast
// is always centred horizontally. Any other code places it near the bottom.
class ToastView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double ShortDuration = 2.0;
    static constexpr double LongDuration = 3.5;
    static constexpr int GravityTop = 48;
    static constexpr int GravityBottom = 80;
    static constexpr int GravityCenterVertical = 16;
    static constexpr int MaxLines = 5;
    static constexpr qsizetype MaxChars = 1000;

    // What a shown toast looked like.
    struct Record {
        QString text;
        QColor textColor;
        QColor backgroundColor;
        QFont font;
        double duration = 0;
        int gravity = 0;
    };

    // duration in seconds.
    explicit ToastView(const QString &text, double duration, QWidget *parent = nullptr);

    // The text as given, without its direction overrides (SiteText), cut to
    // MaxChars letters (with an ellipsis).
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The lines drawn: the text wrapped to the toast's width, at most
    // MaxLines of them, the last one elided when the text goes on.
    QString shownText() const { return m_shown; }
    void setTextFont(const QFont &font);
    QFont textFont() const { return m_font; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setGravity(int gravity);
    int gravity() const { return m_gravity; }
    double duration() const { return m_duration; }

    // Places the toast over the window and starts its timer; while another
    // toast is on the screen it waits for that one (and any before it) to go.
    // Without a parent the toast attaches itself to the active window; with
    // no window at all it deletes itself unseen (the observer is told all
    // the same).
    void showToast();

    // Told of every toast shown, in order, before it is placed. One observer
    // at a time: whoever installs it keeps what it captures and removes it by
    // installing an empty one. Main thread only.
    using Observer = std::function<void(const Record &record)>;
    static void setObserver(Observer observer);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    static void showNext();
    void place();
    void layOutText(int width);
    Qt::LayoutDirection textDirection() const;
    // The window the toast shows in: a modal window over its own window, or
    // that window.
    QWidget *topHost(const QWidget *leaving = nullptr) const;
    void moveTo(QWidget *host);
    void fadeOut();

    QString m_text;
    QString m_shown;
    QFont m_font;
    QPointer<QWidget> m_window; // the window the toast was shown over
    QColor m_textColor = Qt::white;
    QColor m_backgroundColor = QColor(0, 0, 0, 200);
    int m_gravity = GravityBottom;
    double m_duration;
    qreal m_opacity = 1.0;
};
