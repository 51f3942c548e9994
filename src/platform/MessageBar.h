#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;

// A bar over the bottom of the window with a text and an action title,
// shown at once and gone after a few seconds. Several bars shown together
// stack upwards, the newest at the bottom. Bars have no action handler.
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
    // top-level window. With no window (or no widget application) the bar is
    // only recorded.
    static void show(const QString &text, const QString &actionTitle, const QColor &actionTitleColor = Qt::red);

    static void setHostWindow(QWidget *window);

    // Test seam: while recording, every bar shown is remembered in order.
    static void startRecording();
    static void stopRecording();
    static QList<Shown> recorded();
    static void clearRecorded();

    QString text() const;
    QString actionTitle() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageBar(QWidget *host, const QString &text, const QString &actionTitle, const QColor &actionTitleColor);
    static void layoutBars(QWidget *host);

    QLabel *m_text = nullptr;
    QLabel *m_action = nullptr;
};
