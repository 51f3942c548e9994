#pragma once

// Shared by the home block tests: a main page on a navigation controller,
// with the screens it opens registered as recording stand-ins, so that a
// test sees what a tap on a block opened and with what.
//
//     #include "support/HomePageFixture.h"

#include "core/Values.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

// A screen the main page opens (post, post list, web page): it keeps what
// it was given and can tell it in one line.
class OpenedScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QJsonValue dic_post MEMBER dic_post)
    Q_PROPERTY(int post_id MEMBER post_id)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QJsonValue filter_tag MEMBER filter_tag)
    Q_PROPERTY(QJsonValue filter_cat_id MEMBER filter_cat_id)
    Q_PROPERTY(QJsonValue filter_post_id MEMBER filter_post_id)
    Q_PROPERTY(QString filter_serach MEMBER filter_serach)
    Q_PROPERTY(QString sort MEMBER sort)
public:
    QJsonValue dic_post = QJsonValue(QJsonValue::Undefined);
    int post_id = 0;
    QString value;
    int type = 0;
    QJsonValue filter_tag = QJsonValue(QJsonValue::Undefined);
    QJsonValue filter_cat_id = QJsonValue(QJsonValue::Undefined);
    QJsonValue filter_post_id = QJsonValue(QJsonValue::Undefined);
    QString filter_serach;
    QString sort;

    static inline QList<QPointer<OpenedScreen>> opened;

    OpenedScreen() { opened.append(this); }

    // "post id=7", "post dic=<json>", "list cat=[12] post=- tag=- sort= search=", "web <url> type=1".
    QString describe() const
    {
        const QString id = storyboardIdentifier();
        if (id == QLatin1String("VC_ShowPost")) {
            if (dic_post.isObject())
                return QStringLiteral("post dic=%1 id=%2").arg(compact(dic_post)).arg(post_id);
            return QStringLiteral("post id=%1").arg(post_id);
        }
        if (id == QLatin1String("VC_FilterPosts"))
            return QStringLiteral("list cat=%1 post=%2 tag=%3 sort=%4 search=%5")
                .arg(compact(filter_cat_id), compact(filter_post_id), compact(filter_tag), sort, filter_serach);
        if (id == QLatin1String("VC_Webview"))
            return QStringLiteral("web %1 type=%2").arg(value).arg(type);
        return id;
    }

    static QString compact(const QJsonValue &v)
    {
        if (v.isUndefined())
            return QStringLiteral("-");
        if (v.isArray())
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        if (v.isObject())
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        return Values::describe(v);
    }
};

class HomePageFixture
{
public:
    // A main page of the given screen width on a shown navigation
    // controller. The page's own column stays empty (no block makers), so
    // the blocks under test are the only ones.
    void setUp(int width = 390, int height = 844)
    {
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        main->clear();
        for (const char *id : { "VC_ShowPost", "VC_FilterPosts", "VC_Webview" })
            main->registerScreen<OpenedScreen>(QString::fromLatin1(id));
        main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goShowPost"), QStringLiteral("VC_ShowPost"));
        OpenedScreen::opened.clear();

        useEmptyColumn();

        page = new VC_MainPage;
        nav = std::make_unique<NavigationController>(page);
        nav->resize(width, height);
        nav->show();
    }

    // Makes every home block maker build nothing, so that a main page's
    // column stays empty and its blocks ask the site nothing.
    static void useEmptyColumn()
    {
        HomeBlockFactory::Makers none;
        none.slider = [](VC_MainPage *, const QJsonArray &) { return HomeBlock(); };
        none.oneBanner = [](VC_MainPage *, const QJsonObject &) { return HomeBlock(); };
        none.fourBanner = [](VC_MainPage *, const QJsonObject &) { return HomeBlock(); };
        none.postList
            = [](VC_MainPage *, CVHList::Kind, const QJsonValue &, const QJsonValue &) { return HomeBlock(); };
        none.allPosts = [](VC_MainPage *, bool) { return HomeBlock(); };
        HomeBlockFactory::setMakers(none);
    }

    void tearDown()
    {
        nav.reset();
        HomeBlockFactory::resetMakers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the page opened since the set-up, one line per screen.
    static QStringList opened()
    {
        QStringList lines;
        for (const QPointer<OpenedScreen> &screen : std::as_const(OpenedScreen::opened)) {
            if (screen)
                lines << screen->describe();
        }
        return lines;
    }
    static void forgetOpened() { OpenedScreen::opened.clear(); }

    std::unique_ptr<NavigationController> nav;
    QPointer<VC_MainPage> page;
};
