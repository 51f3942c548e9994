#pragma once

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QString>
#include <QUrl>

class QWidget;
class HomeBlockHost;

// What the home blocks share: the screen width they size themselves by and
// the way they read the pictures and captions of the site's items.
class HomeBlockSupport
{
public:
    // The width of the screen the block's host is shown on; a phone's width
    // while there is no host or it has no size yet.
    static int screenWidth(const HomeBlockHost *page);

    // The URL of an item's picture: a text made into a URL with the
    // characters that may not stand in a URL percent-escaped (an escape
    // already there is kept); anything that is not a text gives an empty
    // URL, which shows the placeholder.
    static QUrl pictureUrl(const QJsonValue &pic);

    // A caption: a text as it is; any other kind reads as the empty text.
    static QString caption(const QJsonValue &title);

    // Sets the colour a label's text is drawn in.
    static void setTextColor(QWidget *label, const QColor &color);

    // AppSetting::getFont(size), read afresh at each call (AppSetting itself
    // keeps whether a family is installed until the font database changes).
    static QFont font(int size);
    // AppSetting::setAllFonts(view, size): every label, text
    // view, button and text field below view gets the font, each after its
    // own subtree; view itself only when it has no child widgets.
    static void setAllFonts(QWidget *view, int size);
};
