/*
 * Small helpers the home blocks share: the screen width they size by, reading picture URLs and
 * captions out of the site's JSON values, and text colour and fonts taken from AppSetting, made
 * afresh at each call.
 */
#include "home/HomeBlockSupport.h"

#include "core/AppSetting.h"
#include "home/HomeBlockHost.h"
#include "platform/navigation/DefaultScreen.h"
#include "posts/ObjPost.h"

#include <QPalette>
#include <QWidget>

int HomeBlockSupport::screenWidth(const HomeBlockHost *page)
{
    // With no host, or a host whose screen has no width yet (0 or less), the phone's default width
    // stands in.
    if (page) {
        const int width = page->screenSize().width();
        if (width > 0)
            return width;
    }
    return DefaultScreen::Width;
}

QUrl HomeBlockSupport::pictureUrl(const QJsonValue &pic)
{
    if (!pic.isString())
        return QUrl();
    // Trimmed first, so blanks around the text are dropped rather than escaped into the URL.
    return ObjPost::escapePictureUrl(pic.toString().trimmed());
}

QString HomeBlockSupport::caption(const QJsonValue &title)
{
    return title.isString() ? title.toString() : QString();
}

void HomeBlockSupport::setTextColor(QWidget *label, const QColor &color)
{
    if (!label)
        return;
    QPalette pal = label->palette();
    // Both roles are set so the colour holds whether the widget draws its text as a window or as a
    // button.
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    label->setPalette(pal);
}

QFont HomeBlockSupport::font(int size)
{
    return AppSetting().getFont(size);
}

void HomeBlockSupport::setAllFonts(QWidget *view, int size)
{
    AppSetting().setAllFonts(view, size);
}
