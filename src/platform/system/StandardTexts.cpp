#include "platform/system/StandardTexts.h"

#include "platform/system/PlatformLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

namespace
{

// Qt's Persian texts, but not its choice of direction: with it every window
// of the application would turn right to left, where the screens set their
// own directions.
class PersianQtTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// Turns the menus right to left as they are first polished.
class RightToLeftMenus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every object's events pass here, the web engine's among them: only
        // a widget's polish is looked at.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            if (auto *menu = qobject_cast<QMenu *>(watched); menu && !menu->testAttribute(Qt::WA_SetLayoutDirection))
                menu->setLayoutDirection(Qt::RightToLeft);
        }
        return false;
    }
};

bool s_installed = false;
bool s_tried = false;

} // namespace

bool StandardTexts::install()
{
    if (s_tried)
        return s_installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    s_tried = true;
    app->installEventFilter(new RightToLeftMenus(app));
    auto *translator = new PersianQtTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_fa"), folder)) {
        PlatformLog::write(lcSettings(),
            QStringLiteral("Qt's Persian texts (qtbase_fa.qm) are missing from %1: Qt's own texts stay English")
                .arg(folder));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Every widget takes the texts now, not one made in the meantime.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    s_installed = true;
    return true;
}
