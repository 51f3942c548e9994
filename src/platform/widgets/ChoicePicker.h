#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

// Turns a text field into a picker of one text out of a list: typing is
// refused and the caret hidden; a tap on the field opens a wheel-like list
// in the place of the keyboard (along the bottom of the field's window),
// under a toolbar with "انصراف" (cancel) and "انتخاب" (done).
//
// Events, as the screens rely on them:
// - open(): the field's text is remembered. When it is in the list, its row
//   is selected and nothing fires; otherwise the placeholder becomes
//   "انتخاب کنید", the text becomes the first entry and valueChanged fires.
// - turning the list to a row sets the text and fires valueChanged.
// - done(): valueChanged fires when the text is in the list; otherwise the
//   text is cleared, the placeholder "انتخاب..." returns and valueChanged
//   fires.
// - cancel(): the remembered text comes back (with the placeholder
//   "انتخاب..." when it was not in the list); valueChanged does not fire,
//   editingCancelled does.
// - both end the editing: the list closes and editingDidEnd fires.
// An empty list never opens. Enter, Return or Space on the focused field
// opens the list as a tap does. While the list is open the keys of its
// window are the picker's, wherever the focus is: Enter and Return mean
// done() (cancel() on the focused cancel button), Escape cancel(), and Tab
// and Backtab go round the list and the two buttons only, never to the
// widgets behind the picker. One picker is open at a time: opening one ends
// the open one as done() does. While the list is open the field's row stays
// in sight above it: the nearest scroll area holding the field scrolls it
// up (given room below its content for as long as the list is open). The
// picker is a child of the field and lives as long as it does. Main thread
// only.
class ChoicePicker : public QObject
{
    Q_OBJECT
public:
    ChoicePicker(QLineEdit *field, const QStringList &values);
    ~ChoicePicker() override;

    static QString placeholderText(); // "انتخاب..."
    static QString choosePlaceholderText(); // "انتخاب کنید"
    static QString cancelText(); // "انصراف"
    static QString doneText(); // "انتخاب"

    QStringList values() const { return m_values; }
    QLineEdit *field() const { return m_field; }

    // The first entry equal to the field's text, or -1.
    int selectedIndex() const;

    void setShowArrow(bool show);
    bool showsArrow() const { return m_arrow != nullptr; }

    // The operations a tap on the field and on the toolbar start; tests drive
    // them directly. open() answers false when the list is empty.
    bool open();
    void turnTo(int row);
    void done();
    void cancel();
    bool isOpen() const;

    // The list and its toolbar (for looks and tests); nullptr until opened.
    QFrame *pickerView() const { return m_view; }
    QListWidget *listView() const { return m_list; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *doneButton() const { return m_done; }

signals:
    void editingDidBegin();
    void valueChanged();
    void editingCancelled();
    void editingDidEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyWhileOpen(QObject *watched, QEvent *event);
    void buildView();
    void placeView();
    void close();
    void onRowChanged(int row);
    void revealField();
    void giveBackRoom();

    QPointer<QLineEdit> m_field;
    QStringList m_values;
    QString m_remembered;
    QAction *m_arrow = nullptr;
    QPointer<QFrame> m_view;
    QListWidget *m_list = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_done = nullptr;
    // The scroll area's content grown to reveal the field, and its sizes before.
    QPointer<QWidget> m_grownContent;
    int m_contentHeightBefore = 0;
    int m_contentMinimumBefore = 0;
};
