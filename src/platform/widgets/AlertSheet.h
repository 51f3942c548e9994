#pragma once

#include "platform/widgets/SheetBackdrop.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class AlertSheetInput;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A sheet of actions in a window of its own, over the window it is made for:
// that window dimmed, and at its bottom a panel with a coloured band (a round
// picture, a title and a subtitle), then the buttons stacked vertically,
// then an optional close button. The sheet stays until a button is pressed
// (or, with a duration, until that many seconds have passed); a pressed
// button closes the sheet and then runs its action. Escape and a press on
// the dimmed window close it as the close button does, running no action.
// The sheet deletes itself when it closes.
//
// Main thread only. The sheet is a top-level window: it belongs to nobody
// but itself; the window given at construction only places it.
class AlertSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PictureSize = 72;
    static constexpr int ButtonHeight = 44;
    static constexpr int MaxPanelWidth = SheetBackdrop::MaxPanelWidth;

    explicit AlertSheet(QWidget *overWindow = nullptr);
    ~AlertSheet() override;

    // Adds a button below those already added.
    void addButton(const QString &title, std::function<void()> action);
    // Adds a text input row below what is already added; the sheet owns it.
    // The input keeps its text until the sheet is deleted, after the
    // pressed button's action has run.
    void addInput(AlertSheetInput *input);
    // The look of every button, those added before and after.
    void setButtonTitleColor(const QColor &color);
    void setButtonBackgroundColor(const QColor &color);
    void setButtonFont(const QFont &font);

    // Shows the sheet. An empty title or close-button title leaves that part
    // out; a duration of 0 keeps the sheet until a button is pressed.
    void showAlert(const QPixmap &picture, const QColor &color, const QString &title, const QString &subtitle,
        const QString &closeButtonTitle, double duration);

    QList<QPushButton *> buttons() const { return m_buttons; }
    QList<AlertSheetInput *> inputs() const { return m_inputs; }
    QStringList buttonTitles() const;
    QPushButton *closeButton() const { return m_closeButton; }
    // The panel that holds the band and the buttons.
    QWidget *panel() const { return m_panel; }
    QPixmap picture() const { return m_picture; }
    QColor color() const { return m_color; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    double duration() const { return m_duration; }

    // The sheets open now, oldest first.
    static QList<AlertSheet *> openSheets();

signals:
    // The sheet has closed (a button, the close button or the duration).
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void press(int index);
    void dismiss();
    void styleButton(QPushButton *button) const;

    QPointer<QWidget> m_over;
    SheetBackdrop m_backdrop { this };
    QWidget *m_panel = nullptr;
    QWidget *m_band = nullptr;
    QLabel *m_pictureView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    QVBoxLayout *m_buttonsLayout = nullptr;
    QList<QPushButton *> m_buttons;
    QList<AlertSheetInput *> m_inputs;
    QList<std::function<void()>> m_actions;
    QPushButton *m_closeButton = nullptr;
    QColor m_buttonTitleColor = Qt::white;
    QColor m_buttonBackground = QColor(0x44, 0x44, 0x44);
    QFont m_buttonFont;
    QPixmap m_picture;
    QColor m_color;
    QString m_title;
    QString m_subtitle;
    double m_duration = 0;
    QTimer m_timer;
    bool m_dismissed = false;
};
