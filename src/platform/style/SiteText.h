#pragma once

#include <QLabel>
#include <QString>

// A text of the site (a title, a message) made fit to stand among the
// application's own words, in a label or a toast. The direction overrides it
// holds (U+202D, U+202E) would draw every letter after them in reverse, its
// own and the words that follow it: they are dropped. When it still holds a
// direction control (an embedding, an isolate, or the end of one), it is
// isolated (U+2068 ... U+2069), so that whatever it opens ends with it. A
// text without any control comes back as it is.
class SiteText
{
public:
    static QString isolated(const QString &text);
    // Whether text holds an explicit direction control (U+202A to U+202E,
    // U+2066 to U+2069).
    static bool hasDirectionControls(const QString &text);
    // text without the isolate that isolated() puts around it.
    static QStringView withoutIsolate(QStringView text);

    // A new label for a text of the site, or a text made from one: it shows
    // the text as it is. A label left in its automatic format reads a text
    // that looks like markup as markup, drawing a site's "<b>" in bold and
    // opening the file that an "<img src=file://...>" names. Every label
    // that shows the site's text is made here; Label is QLabel or a class
    // of it.
    template<typename Label = QLabel> static Label *label(QWidget *parent = nullptr)
    {
        auto *made = new Label(parent);
        made->setTextFormat(Qt::PlainText);
        return made;
    }
};
