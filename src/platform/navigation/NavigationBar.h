#pragma once

#include "platform/navigation/NavigationItem.h"
#include "platform/style/TextAttributes.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class BarButtonItem;

// The bar at the top of a navigation controller: the top screen's title in
// the middle, its left item at the left edge and its right item at the right
// edge. The two edges are the physical ones, so that the home screen's
// "right" button is on the right. A screen with one below it and no left
// item reads right to left: the back button, a chevron pointing right, takes
// the right edge and the screen's right item moves to the left edge. A title
// too long for the room left is cut at its end with an ellipsis; a title
// is drawn as a site's text (SiteText), no override in it reversing it.
//
// Colours and fonts, from the most particular to the most general:
// a button's text takes its item's normal-state attributes, then the
// application's bar-button appearance, then the bar's tint; the title takes
// the bar's own title attributes, then the application's title appearance.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    // The item shown; showsBack tells whether a screen lies below it.
    void setItem(NavigationItem *item, bool showsBack);
    NavigationItem *item() const { return m_item; }

    // The colour of the bar itself; invalid: the default light bar.
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color);
    // The colour of the buttons' texts when nothing more particular is set.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    TextAttributes titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TextAttributes &attributes);

    // The widgets that show the item (for the screens' tests).
    QLabel *titleLabel() const { return m_titleLabel; }
    QToolButton *leftButton() const { return m_leftButton; }
    QToolButton *rightButton() const { return m_rightButton; }
    QToolButton *backButton() const { return m_backButton; }
    // The title as drawn: the whole title, or its start and an ellipsis.
    QString shownTitle() const;

    // The back button's look, for screens that draw a bar of their own.
    static QString backGlyph();
    static QFont backFont();

    // What the bar would draw, resolved through the levels above.
    QColor effectiveTitleColor() const;
    QFont effectiveTitleFont() const;
    QColor effectiveButtonColor(const BarButtonItem *item) const;
    QFont effectiveButtonFont(const BarButtonItem *item) const;

    QSize sizeHint() const override;

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void styleButton(QToolButton *button, BarButtonItem *item);
    void layoutContents();

    QPointer<NavigationItem> m_item;
    bool m_showsBack = false;
    QColor m_barTint;
    QColor m_tint;
    bool m_translucent = true;
    TextAttributes m_titleAttributes;

    QLabel *m_titleLabel = nullptr;
    QToolButton *m_leftButton = nullptr;
    QToolButton *m_rightButton = nullptr;
    QToolButton *m_backButton = nullptr;
};
