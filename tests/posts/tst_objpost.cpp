// The post record: typed getters over fixture dictionaries (wrong kinds,
// missing keys, dates), custom fields with their sale terms, and the like,
// favourite and visit actions, answered by the fake network.

#include "support/FakeNetworkAccessManager.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "platform/store/UserDefaults.h"
#include "platform/widgets/MessageBar.h"
#include "posts/CustomField.h"
#include "posts/ObjPost.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <unicode/locid.h>

#include <cstdlib>
#include <ctime>

namespace
{

// Reads posts/data/<name> as a JSON array; a file whose top level is not an array gives an empty
// array, so the data function that reads it adds no rows.
QJsonArray fixture(const QString &name)
{
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("posts/data/") + name)).array();
}

// A text expectation: JSON null stands for nothing (a null QString).
void compareText(const QString &actual, const QJsonValue &expected, const char *what)
{
    if (expected.isNull()) {
        QVERIFY2(actual.isNull(),
            qPrintable(QStringLiteral("%1: expected nothing, got \"%2\"").arg(QString::fromLatin1(what), actual)));
        return;
    }
    // QCOMPARE treats a null QString and an empty one as equal, so this check is what fails a
    // getter that returns nothing where a text, even an empty one, is expected.
    QVERIFY2(!actual.isNull(), what);
    QCOMPARE(actual, expected.toString());
}

// The PrefSetting keys holding the liked and the favourite post ids; init clears both before every
// case.
const QString LikeList = QStringLiteral("like_list");
const QString FavList = QStringLiteral("fav_list");

} // namespace

class TestObjPost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        m_env.setSiteRoot(QStringLiteral("http://site.test"));
    }

    void init()
    {
        // Likes, favourites and setting_data are overwritten with an undefined value, so no case
        // sees ids or settings written by the one before.
        const PrefSetting pref;
        pref.WriteKey(LikeList, QJsonValue(QJsonValue::Undefined));
        pref.WriteKey(FavList, QJsonValue(QJsonValue::Undefined));
        pref.WriteKey(QStringLiteral("setting_data"), QJsonValue(QJsonValue::Undefined));
        m_env.resetNetwork(); // a reply the last case left out ends before recording
        m_env.startRecording();
        m_net.route("POST", QStringLiteral("*/wp-json/zolvex/api/v1/post/*"),
            [](const FakeNetworkAccessManager::Request &request) {
                QJsonObject answer = inOf(request.body);
                answer.insert(QStringLiteral("success"), true);
                return FakeNetworkAccessManager::bytes(QJsonDocument(answer).toJson());
            });
    }

    void cleanup() { m_env.stopRecording(); }

    void cleanupTestCase() { m_env.restoreServiceRoots(); }

    // ---- Getters ------------------------------------------------------------

    void getters_data()
    {
        QTest::addColumn<QJsonObject>("post");
        QTest::addColumn<QJsonObject>("expect");
        // Each fixture element holds a row name, the post dictionary handed to ObjPost and an
        // "expect" object naming only the getters to check.
        for (const QJsonValue &c : fixture(QStringLiteral("getters.json"))) {
            const QJsonObject row = c.toObject();
            QTest::newRow(qPrintable(row.value(QStringLiteral("name")).toString()))
                << row.value(QStringLiteral("post")).toObject() << row.value(QStringLiteral("expect")).toObject();
        }
    }

    // Only the expectations a row names are checked.
    void getters()
    {
        QFETCH(QJsonObject, post);
        QFETCH(QJsonObject, expect);
        const ObjPost p(post);
        if (expect.contains(QStringLiteral("id")))
            QCOMPARE(p.getID(), expect.value(QStringLiteral("id")).toInt());
        if (expect.contains(QStringLiteral("title")))
            compareText(p.getTitle(), expect.value(QStringLiteral("title")), "title");
        if (expect.contains(QStringLiteral("content")))
            compareText(p.getContent(), expect.value(QStringLiteral("content")), "content");
        if (expect.contains(QStringLiteral("author")))
            compareText(p.getAuthor(), expect.value(QStringLiteral("author")), "author");
        if (expect.contains(QStringLiteral("pic")))
            compareText(p.getIndexImage(), expect.value(QStringLiteral("pic")), "pic");
        // Compared in fully encoded form, so the expectation must spell spaces and non-ASCII
        // characters percent-encoded.
        if (expect.contains(QStringLiteral("pic_url")))
            QCOMPARE(
                p.getIndexImageUrl().toString(QUrl::FullyEncoded), expect.value(QStringLiteral("pic_url")).toString());
        if (expect.contains(QStringLiteral("date")))
            QCOMPARE(p.getPersianTime(), expect.value(QStringLiteral("date")).toString());
        if (expect.contains(QStringLiteral("link")))
            compareText(p.getPostLink(), expect.value(QStringLiteral("link")), "link");
        if (expect.contains(QStringLiteral("like")))
            QCOMPARE(p.getLikeCount(), expect.value(QStringLiteral("like")).toInt());
        if (expect.contains(QStringLiteral("visit")))
            compareText(p.getVisitCount(), expect.value(QStringLiteral("visit")), "visit");
        // Every row expects the categories title to be an empty text that is not null.
        QCOMPARE(p.getCatsTitle(), QStringLiteral(""));
        QVERIFY(!p.getCatsTitle().isNull());
        QCOMPARE(p.dic(), post); // the record never changes its dictionary
    }

    // The date is read as a Gregorian text whatever the device's calendar and
    // locale are.
    void dateUnderPersianDefaults()
    {
        // Saves both defaults so they can be put back; they are restored before the QCOMPARE,
        // because a failing QCOMPARE returns at once and would leave the Persian defaults in place
        // for later cases.
        const QLocale savedLocale;
        const icu::Locale savedIcu = icu::Locale::getDefault();
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("fa_IR@calendar=persian"), status);
        QVERIFY(U_SUCCESS(status));

        // Worked example: the Gregorian text 2020-01-02 is expected back as the Persian date
        // 1398/10/12 in Persian digits.
        const ObjPost p(QJsonObject { { QStringLiteral("Post_date"), QStringLiteral("2020-01-02 12:00:00") } });
        const QString date = p.getPersianTime();

        // ICU calls do nothing when handed a status that already holds a failure, so it is cleared
        // before the restore.
        status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedIcu, status);
        QLocale::setDefault(savedLocale);
        QCOMPARE(date, QStringLiteral("۱۳۹۸/۱۰/۱۲"));
    }

    // ---- Custom fields ----------------------------------------------------------

    void fields_data()
    {
        QTest::addColumn<QJsonObject>("post");
        QTest::addColumn<QJsonObject>("expect");
        // Same row shape as getters.json, with "fields" and "index_media" inside "expect".
        for (const QJsonValue &c : fixture(QStringLiteral("fields.json"))) {
            const QJsonObject row = c.toObject();
            QTest::newRow(qPrintable(row.value(QStringLiteral("name")).toString()))
                << row.value(QStringLiteral("post")).toObject() << row.value(QStringLiteral("expect")).toObject();
        }
    }

    void fields()
    {
        QFETCH(QJsonObject, post);
        QFETCH(QJsonObject, expect);
        const ObjPost p(post);
        const QList<ObjPostMeta> metas = p.getMeta();
        const QJsonArray expected = expect.value(QStringLiteral("fields")).toArray();
        // Sizes are checked first so that the loop below reads only expected elements that exist.
        QCOMPARE(metas.size(), expected.size());
        for (qsizetype i = 0; i < metas.size(); ++i) {
            const QJsonObject e = expected.at(i).toObject();
            const ObjPostMeta &m = metas.at(i);
            compareText(m.meta_key(), e.value(QStringLiteral("key")), "meta_key");
            compareText(m.meta_type(), e.value(QStringLiteral("type")), "meta_type");
            compareText(m.meta_title(), e.value(QStringLiteral("title")), "meta_title");
            compareText(m.meta_value(), e.value(QStringLiteral("value")), "meta_value");
            // An absent "vip" expects false and an absent "single" expects 0.
            QCOMPARE(m.vip(), e.value(QStringLiteral("vip")).toBool());
            QCOMPARE(m.single(), e.value(QStringLiteral("single")).toInt());
            QCOMPARE(p.isVIP(m.meta_key()), m.vip());
            QCOMPARE(p.isSingle(m.meta_key()), m.single());
            // Free means neither VIP nor single-sale: vip false with single 0 is free; single 1 or
            // vip true is not.
            QCOMPARE(m.isFree(), !m.vip() && m.single() < 1);
        }
        const std::optional<ObjPostMeta> media = p.getIndexMedia();
        // Only JSON null expects no index media; an absent key is undefined, not null, so it
        // expects media whose key compares against an empty text.
        const QJsonValue expectedMedia = expect.value(QStringLiteral("index_media"));
        QCOMPARE(media.has_value(), !expectedMedia.isNull());
        if (media)
            QCOMPARE(media->meta_key(), expectedMedia.toString());
        // A key no field has is neither VIP nor single.
        QVERIFY(!p.isVIP(QStringLiteral("no such key")));
        QCOMPARE(p.isSingle(QStringLiteral("no such key")), 0);
    }

    void customFieldReadsAnyElement()
    {
        // A non-object element is still accepted; its key is then null.
        const CustomField notObject(QJsonValue(QStringLiteral("x")));
        QVERIFY(!notObject.isObject());
        QVERIFY(notObject.metaKey().isNull());
        // A numeric label is read as the text "12", and a null value stays null.
        const CustomField field(QJsonObject { { QStringLiteral("meta_key"), QStringLiteral("k") },
            { QStringLiteral("meta_type"), QStringLiteral("link") }, { QStringLiteral("label"), 12 },
            { QStringLiteral("value"), QJsonValue::Null } });
        QVERIFY(field.isObject());
        QCOMPARE(field.metaKey(), QStringLiteral("k"));
        QCOMPARE(field.metaType(), QStringLiteral("link"));
        QCOMPARE(field.label(), QStringLiteral("12"));
        QVERIFY(field.value().isNull());
    }

    // ---- Likes ----------------------------------------------------------------

    // An id given as text is stored as a number; a second like changes and
    // sends nothing; unlike removes and tells the site.
    void likeAndUnlike()
    {
        const ObjPost p(QJsonObject { { QStringLiteral("id"), QStringLiteral("12") } });
        QVERIFY(!p.isLiked());

        p.LikePost();
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), (QJsonArray { 12 }));
        QVERIFY(PrefSetting().ReadArrKey(LikeList).at(0).isDouble());
        QVERIFY(p.isLiked());
        // The request goes out asynchronously, so the count is polled.
        QTRY_COMPARE(requestLog(QStringLiteral("post/like")).size(), 1);
        QCOMPARE(inOf(QStringLiteral("post/like"), 0),
            (QJsonObject { { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 1 } }));

        p.LikePost();
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), (QJsonArray { 12 }));

        p.RemoveLikePost();
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), QJsonArray());
        QVERIFY(!p.isLiked());
        QTRY_COMPARE(requestLog(QStringLiteral("post/like")).size(), 2);
        QCOMPARE(inOf(QStringLiteral("post/like"), 1),
            (QJsonObject { { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 0 } }));

        p.RemoveLikePost(); // not liked: nothing to tell
        // Waits for pending replies so that a late request would already be in the log before it
        // is counted.
        QVERIFY(m_net.settle());
        QCOMPARE(requestLog(QStringLiteral("post/like")).size(), 2);
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // Membership and removal compare integer values: copies stored as texts
    // or left by earlier versions go too, and other ids stay.
    void unlikeRemovesEveryCopy()
    {
        // Five stored entries, four of them forms of 12; after one unlike only 7 is left.
        PrefSetting().WriteArrKey(LikeList, QJsonArray { QStringLiteral("12"), 7, 12, 12.0, QStringLiteral(" 12x") });
        const ObjPost p(QJsonObject { { QStringLiteral("id"), 12 } });
        QVERIFY(p.isLiked());
        p.RemoveLikePost();
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), (QJsonArray { 7 }));
        QTRY_COMPARE(requestLog(QStringLiteral("post/like")).size(), 1);
        QCOMPARE(inOf(QStringLiteral("post/like"), 0),
            (QJsonObject { { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 0 } }));
    }

    // A like whose request fails keeps the local state; the bar shows the status.
    void failedLikeKeepsState()
    {
        // Routes like requests to a 500 HTML reply; the id still goes into the list, and the bar
        // shows the status code.
        m_net.route("POST", QStringLiteral("*/post/like"), FakeNetworkAccessManager::bytes("<html></html>", 500));
        const ObjPost p(QJsonObject { { QStringLiteral("id"), 12 } });
        p.LikePost();
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first().text, QStringLiteral("کد:500"));
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), (QJsonArray { 12 }));
        QVERIFY(p.isLiked());
    }

    void likeSurvivesRestart()
    {
        // Id 9 is liked and id 10 is faved, then the store is reopened; the checks read what was
        // written before the reopen.
        ObjPost(QJsonObject { { QStringLiteral("id"), 9 } }).LikePost();
        ObjPost(QJsonObject { { QStringLiteral("id"), 10 } }).FavPost();
        UserDefaults::resetStandard(); // the store opened again, as after a restart
        QVERIFY(ObjPost(QJsonObject { { QStringLiteral("id"), 9 } }).isLiked());
        QVERIFY(ObjPost(QJsonObject { { QStringLiteral("id"), 10 } }).isFaved());
        // Id 10 was only faved, so the like and favourite lists are kept apart.
        QVERIFY(!ObjPost(QJsonObject { { QStringLiteral("id"), 10 } }).isLiked());
        // Only the like of 9 reaches the site; faving sends nothing.
        QTRY_COMPARE(requestLog(QStringLiteral("post/like")).size(), 1);
    }

    // ---- Favourites -------------------------------------------------------------

    void favouritesAreLocal()
    {
        // Id 3 is already stored; two favs of "42" add it once, after 3 and as a number.
        PrefSetting().WriteArrKey(FavList, QJsonArray { 3 });
        const ObjPost p(QJsonObject { { QStringLiteral("id"), QStringLiteral("42") } });
        QVERIFY(!p.isFaved());
        p.FavPost();
        p.FavPost();
        QCOMPARE(PrefSetting().ReadArrKey(FavList), (QJsonArray { 3, 42 }));
        QVERIFY(p.isFaved());

        // Each copy of 42, numeric or text, is removed by one call, and 3 stays.
        PrefSetting().WriteArrKey(FavList, QJsonArray { 3, 42, QStringLiteral("42") });
        p.RemoveFavPost();
        QCOMPARE(PrefSetting().ReadArrKey(FavList), (QJsonArray { 3 }));
        QVERIFY(!p.isFaved());
        // Favourites change only the local list: after settling, no request was logged.
        QVERIFY(m_net.settle());
        QVERIFY(m_net.requests().isEmpty());
    }

    // ---- Posts without a usable id ------------------------------------------------

    void unusableIdChangesNothing_data()
    {
        QTest::addColumn<QJsonObject>("post");
        QTest::newRow("no id") << QJsonObject {};
        QTest::newRow("id 0") << QJsonObject { { QStringLiteral("id"), 0 } };
        QTest::newRow("negative id") << QJsonObject { { QStringLiteral("id"), QStringLiteral("-3") } };
        QTest::newRow("id not a number") << QJsonObject { { QStringLiteral("id"), QStringLiteral("abc") } };
    }

    void unusableIdChangesNothing()
    {
        QFETCH(QJsonObject, post);
        // The stored 0 and -3 equal the ids of two rows, so isLiked and isFaved being false shows
        // that such ids are refused, not merely absent.
        const QJsonArray stored { 0, -3 };
        PrefSetting().WriteArrKey(LikeList, stored);
        PrefSetting().WriteArrKey(FavList, stored);
        const ObjPost p(post);
        QVERIFY(!p.isLiked());
        QVERIFY(!p.isFaved());
        p.LikePost();
        p.RemoveLikePost();
        p.FavPost();
        p.RemoveFavPost();
        // Also counted in the checks below: a visit for an unusable id sends no request.
        p.addVisitCount();
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), stored);
        QCOMPARE(PrefSetting().ReadArrKey(FavList), stored);
        QVERIFY(m_net.settle());
        QVERIFY(m_net.requests().isEmpty());
    }

    // ---- Visits -------------------------------------------------------------------

    void visit_data()
    {
        QTest::addColumn<QJsonValue>("setting"); // nothing: the setting is absent
        QTest::addColumn<bool>("sent");
        // Of these rows only the empty text stops the visit; "0", number 0, null and a label all
        // send it.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("empty text") << QJsonValue(QStringLiteral("")) << false;
        QTest::newRow("\"0\"") << QJsonValue(QStringLiteral("0")) << true;
        QTest::newRow("a label") << QJsonValue(QStringLiteral("بازدید")) << true;
        QTest::newRow("number 0") << QJsonValue(0) << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
    }

    void visit()
    {
        QFETCH(QJsonValue, setting);
        QFETCH(bool, sent);
        // The app_set always holds CLR_MBG; the visit text setting is added only when the row
        // gives one.
        QJsonArray appSet { QJsonObject { { QStringLiteral("name"), QStringLiteral("CLR_MBG") },
            { QStringLiteral("value"), QStringLiteral("#ffffff") } } };
        if (!setting.isUndefined())
            appSet.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("txt_post_meta_visit") },
                { QStringLiteral("value"), setting } });
        AppSetting().UpdateSetting(
            QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("app_set"), appSet } }).toJson()));

        // The text id "123" goes out as the number 123 in the visit body.
        ObjPost(QJsonObject { { QStringLiteral("id"), QStringLiteral("123") } }).addVisitCount();
        if (sent) {
            QTRY_COMPARE(requestLog(QStringLiteral("post/visit")).size(), 1);
            QCOMPARE(inOf(QStringLiteral("post/visit"), 0), (QJsonObject { { QStringLiteral("post_id"), 123 } }));
            // The visit is the only request this case makes, so the first logged request is it.
            const FakeNetworkAccessManager::Request entry = m_net.requests().first();
            QCOMPARE(entry.method, QByteArray("POST"));
            QVERIFY(entry.url.toString().endsWith(QStringLiteral("/wp-json/zolvex/api/v1/post/visit")));
        } else {
            // Waits for pending requests before checking that none went to post/visit, so a late
            // one is still caught.
            QVERIFY(m_net.settle());
            QVERIFY(requestLog(QStringLiteral("post/visit")).isEmpty());
        }
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

private:
    // The requests sent to a route ("post/like"), oldest first.
    QList<FakeNetworkAccessManager::Request> requestLog(const QString &route) const
    {
        QList<FakeNetworkAccessManager::Request> sent;
        for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
            // Matching on "/" plus the route keeps "post/like" from matching a path that only ends
            // in those letters, such as one ending in "xpost/like".
            if (request.url.path().endsWith(QLatin1Char('/') + route))
                sent.append(request);
        }
        return sent;
    }

    // The index-th request to the route, oldest first; callers first wait for the log to reach
    // that size, since at() needs a valid index.
    QJsonObject inOf(const QString &route, int index) const { return inOf(requestLog(route).at(index).body); }

    static QJsonObject inOf(const QByteArray &body)
    {
        // Decodes the "in" form field as JSON; a missing or malformed field gives an empty object.
        return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
    }

    // MessageBars makes the environment record message bars, which failedLikeKeepsState and the
    // no-bar checks read.
    TestEnvironment m_env { TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
};

int main(int argc, char *argv[])
{
    // Dates are shown in the device's time zone: fix it for the expectations.
    qputenv("TZ", "UTC");
    // tzset makes the C library read the new TZ before the application starts, so dates are
    // converted in UTC.
    tzset();
    QApplication app(argc, argv);
    TestObjPost test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_objpost.moc"
