/*
 * Attaches a list picker along the bottom of the window to a read-only QLineEdit. The field's
 * presses and keys reach eventFilter(), which calls open(). open() builds the view once
 * (buildView), places it (placeView), scrolls the field's row into sight (revealField) and
 * installs a filter on the whole application, so that keyWhileOpen() gets every key of the window.
 * Turning the list writes the field through onRowChanged(); done() and cancel() both end in
 * close(), which removes the filter, gives the focus back to the field and undoes any growth of
 * the scroll content (giveBackRoom). A static QPointer records the open picker, so opening another
 * first calls done() on it.
 */
#include "platform/widgets/ChoicePicker.h"

#include "platform/style/BundledFonts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

// The view's height, cut to the window's height when the window is shorter; each list row is
// RowHeight pixels high.
constexpr int PickerHeight = 260;
constexpr int RowHeight = 44;

QFont siteFont(const QString &family, int pixelSize)
{
    // The names are matched loosely (case and blanks aside), so any bundled
    // face may answer.
    BundledFonts::registerAll();
    QFont font;
    // A family not installed falls to the bundled default face, whose
    // digits are Persian, before the system's.
    font.setFamilies({ family, BundledFonts::families().value(0), QStringLiteral("Noto Sans Arabic") });
    font.setPixelSize(pixelSize);
    return font;
}

// The picker open now: one at a time.
QPointer<ChoicePicker> &openPicker()
{
    // A QPointer, so a destroyed picker reads as null.
    static QPointer<ChoicePicker> picker;
    return picker;
}

// The keys the picker takes from the whole window while it is open.
bool isPickerKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter;
}

} // namespace

QString ChoicePicker::placeholderText()
{
    return QStringLiteral("انتخاب...");
}

QString ChoicePicker::choosePlaceholderText()
{
    return QStringLiteral("انتخاب کنید");
}

QString ChoicePicker::cancelText()
{
    return QStringLiteral("انصراف");
}

QString ChoicePicker::doneText()
{
    return QStringLiteral("انتخاب");
}

// Parented to the field, so the picker is destroyed with it; the field's filter catches the taps
// and keys that open the list.
ChoicePicker::ChoicePicker(QLineEdit *field, const QStringList &values)
    : QObject(field)
    , m_field(field)
    , m_values(values)
{
    field->setReadOnly(true); // refuses typing and shows no caret
    field->setPlaceholderText(placeholderText());
    field->setFont(siteFont(QStringLiteral("web yekan"), 15));
    field->setCursor(Qt::PointingHandCursor);
    field->installEventFilter(this);
    setShowArrow(true);
}

ChoicePicker::~ChoicePicker()
{
    // The application filter exists only while the list is open.
    if (isOpen())
        qApp->removeEventFilter(this);
    // The view is a child of the window, not of the picker, so it is deleted here.
    delete m_view;
}

int ChoicePicker::selectedIndex() const
{
    // -1 when the field is gone or its text is not in the list.
    return m_field ? int(m_values.indexOf(m_field->text())) : -1;
}

void ChoicePicker::setShowArrow(bool show)
{
    if (show == showsArrow() || !m_field)
        return;
    if (show) {
        // The arrow is an action at the field's leading edge; removing it also deletes it.
        m_arrow = m_field->addAction(m_field->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::LeadingPosition);
    } else {
        m_field->removeAction(m_arrow);
        delete m_arrow;
        m_arrow = nullptr;
    }
}

bool ChoicePicker::isOpen() const
{
    return m_view && m_view->isVisible();
}

bool ChoicePicker::open()
{
    // Refused for an empty list, a destroyed field or a list already open.
    if (m_values.isEmpty() || !m_field || isOpen())
        return false;
    if (ChoicePicker *other = openPicker(); other && other != this && other->isOpen())
        other->done(); // a tap on another choice field ends the open one's editing
    buildView();
    // Kept before anything changes the text, so that cancel() can restore it.
    m_remembered = m_field->text();
    emit editingDidBegin();
    const int index = selectedIndex();
    {
        // Blocked so that choosing the current row does not reach onRowChanged(); a text not in
        // the list starts on row 0, which matches the text set below.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(index >= 0 ? index : 0);
    }
    // Placed before it is shown; revealField() then measures the field's row against the view's
    // top.
    placeView();
    m_view->show();
    m_view->raise();
    revealField();
    m_list->setFocus();
    openPicker() = this;
    // The window's keys are the picker's while it is open (see keyWhileOpen).
    qApp->installEventFilter(this);
    // A text not in the list becomes the first entry, and valueChanged fires.
    if (index < 0) {
        m_field->setPlaceholderText(choosePlaceholderText());
        m_field->setText(m_values.first());
        emit valueChanged();
    }
    return true;
}

void ChoicePicker::turnTo(int row)
{
    // Rows out of range, and a closed list, are ignored.
    if (isOpen() && row >= 0 && row < m_values.size())
        m_list->setCurrentRow(row); // onRowChanged does the rest
}

void ChoicePicker::onRowChanged(int row)
{
    if (!m_field || row < 0 || row >= m_values.size())
        return;
    m_field->setText(m_values.at(row));
    emit valueChanged();
}

void ChoicePicker::done()
{
    if (!isOpen())
        return;
    // A text not in the list is cleared and the placeholder restored; valueChanged fires either
    // way.
    if (selectedIndex() < 0) {
        m_field->clear();
        m_field->setPlaceholderText(placeholderText());
    }
    emit valueChanged();
    close();
}

void ChoicePicker::cancel()
{
    if (!isOpen())
        return;
    m_field->setText(m_remembered);
    // A remembered text not in the list gets the plain placeholder back, replacing the choose
    // placeholder set by open().
    if (!m_values.contains(m_remembered))
        m_field->setPlaceholderText(placeholderText());
    emit editingCancelled();
    close();
}

void ChoicePicker::close()
{
    qApp->removeEventFilter(this);
    if (openPicker() == this)
        openPicker() = nullptr;
    // Checked before hiding, since hiding the view moves the focus.
    const bool hadFocus = m_view->isAncestorOf(QApplication::focusWidget());
    m_view->hide();
    if (hadFocus && m_field)
        m_field->setFocus(Qt::OtherFocusReason); // Tab goes on from the field
    giveBackRoom();
    emit editingDidEnd();
}

bool ChoicePicker::keyWhileOpen(QObject *watched, QEvent *event)
{
    const auto *target = qobject_cast<QWidget *>(watched);
    // Only widgets of the view's window count; events of other windows pass on.
    if (!target || target->window() != m_view->window())
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (!isPickerKey(key))
        return false;
    // Accepting the shortcut override keeps the window's shortcuts off the key, so that it comes
    // back as a KeyPress.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut of the window takes these keys from the picker
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return on the focused cancel button cancels; anywhere else it is done().
        if (target == m_cancel)
            cancel();
        else
            done();
        break;
    default: {
        // Round the picker's own widgets, never to the form hidden behind.
        const QList<QWidget *> ring { m_list, m_cancel, m_done };
        const int at = int(ring.indexOf(const_cast<QWidget *>(target)));
        const int step = key == Qt::Key_Backtab ? -1 : 1;
        // The ring is list, cancel, done. Example: Tab from done (2) gives (2 + 1 + 3) % 3 = 0,
        // the list; Backtab from the list gives (0 - 1 + 3) % 3 = 2. A widget outside the ring
        // goes to the list.
        const int next = at < 0 ? 0 : (at + step + int(ring.size())) % int(ring.size());
        ring.at(next)->setFocus(key == Qt::Key_Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        break;
    }
    }
    return true;
}

bool ChoicePicker::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter sees every object's events, so the picker's window keys are handled
    // first while the list is open.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && isOpen()
        && keyWhileOpen(watched, event))
        return true;
    // The event's type first: the filter also sees the field's last events
    // while it is being destroyed, when it is no longer a QLineEdit.
    if (event->type() == QEvent::MouseButtonPress && watched == m_field) {
        open();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == m_field) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter, Return and Space on the focused field open the list as a tap does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            open();
            return true;
        }
    }
    // Escape closes the open picker as its cancel button does.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isOpen()
        && (watched == m_list || watched == m_view || watched == m_field)) {
        cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ChoicePicker::buildView()
{
    // The view is built once and kept between openings.
    if (m_view)
        return;
    QWidget *window = m_field->window();
    // A child of the window, so it draws over the form.
    m_view = new QFrame(window);
    m_view->setObjectName(QStringLiteral("ChoicePickerView"));
    m_view->setStyleSheet(QStringLiteral("#ChoicePickerView { background: #d1d5db; }"
                                         "#ChoicePickerBar { background: #f4f4f5; border-bottom: 1px solid #b0b0b0; }"
                                         "QPushButton { border: none; color: black; padding: 6px 14px; }"
                                         "QListWidget { background: #e9eaed; border: none; }"
                                         "QListWidget::item { color: black; }"
                                         "QListWidget::item:selected { background: #ffffff; color: black; }"));
    auto *column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QFrame(m_view);
    bar->setObjectName(QStringLiteral("ChoicePickerBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_cancel = new QPushButton(cancelText(), bar);
    m_done = new QPushButton(doneText(), bar);
    for (QPushButton *button : { m_cancel, m_done })
        button->setFont(siteFont(QStringLiteral("BYekan+"), 17));
    row->addWidget(m_cancel);
    row->addStretch(1);
    row->addWidget(m_done);
    column->addWidget(bar);

    m_list = new QListWidget(m_view);
    m_list->setFont(siteFont(QStringLiteral("web yekan"), 20));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString &value : m_values) {
        auto *item = new QListWidgetItem(value, m_list);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, RowHeight));
    }
    column->addWidget(m_list, 1);

    // Filters on the list and the view let Escape on them cancel.
    m_list->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_cancel, &QPushButton::clicked, this, &ChoicePicker::cancel);
    connect(m_done, &QPushButton::clicked, this, &ChoicePicker::done);
    connect(m_list, &QListWidget::currentRowChanged, this, &ChoicePicker::onRowChanged);
}

void ChoicePicker::revealField()
{
    QScrollArea *area = nullptr;
    // The nearest scroll area above the field; a field outside its content is left alone.
    for (QWidget *w = m_field->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea *>(w);
    QWidget *content = area ? area->widget() : nullptr;
    if (!content || !content->isAncestorOf(m_field))
        return;
    // The whole row of the content that holds the field (its title too).
    QWidget *row = m_field;
    // The content's direct child that holds the field, so that its title moves with it.
    while (row->parentWidget() != content)
        row = row->parentWidget();
    QWidget *viewport = area->viewport();
    const QRect rowRect(row->mapTo(viewport, QPoint(0, 0)), row->size());
    const int pickerTop = viewport->mapFrom(m_view->parentWidget(), m_view->geometry().topLeft()).y();
    constexpr int Gap = 8;
    // How far the row's bottom plus the gap lies below the view's top. Example: a row from 360 to
    // 399 and a view top at 300 give 400 + 8 - 300 = 108, which is under the row's top of 360 and
    // so stays 108.
    int delta = qMax(0, rowRect.bottom() + 1 + Gap - pickerTop);
    delta = qMin(delta, rowRect.top()); // its top stays in sight first
    if (rowRect.top() < 0)
        delta = rowRect.top(); // above the visible part: bring it down
    if (delta == 0)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int wanted = bar->value() + delta;
    // When the scroll bar cannot reach the wanted value, the content grows until its height less
    // the viewport's is at least that value; the sizes from before are kept only at the first
    // growth, so giveBackRoom() restores those before the opening.
    if (wanted > bar->maximum()) {
        if (!m_grownContent) {
            m_grownContent = content;
            m_contentHeightBefore = content->height();
            m_contentMinimumBefore = content->minimumHeight();
        }
        const int height = qMax(content->height(), wanted + viewport->height());
        content->setMinimumHeight(height);
        content->resize(content->width(), height);
    }
    bar->setValue(wanted);
}

void ChoicePicker::giveBackRoom()
{
    if (!m_grownContent)
        return;
    // Restores the minimum and height the content had before it was grown.
    m_grownContent->setMinimumHeight(m_contentMinimumBefore);
    m_grownContent->resize(m_grownContent->width(), m_contentHeightBefore);
    m_grownContent = nullptr;
}

void ChoicePicker::placeView()
{
    QWidget *window = m_view->parentWidget();
    const int height = qMin(PickerHeight, window->height());
    // Full width along the window's bottom; the current row is then centred in the list.
    m_view->setGeometry(0, window->height() - height, window->width(), height);
    m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
}
