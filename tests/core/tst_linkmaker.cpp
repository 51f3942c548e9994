/*
 * Tests LInkMaker: service URLs built from the configured roots, the base URL in test mode, JSON
 * "in" bodies for POST and GET, and two levels of escaping, one for whole URLs and one for form
 * components. The helpers decode results the way the site's form decoder does and parse the JSON
 * with ParseData, so most checks compare decoded objects rather than raw text. Exact bytes are
 * compared only where the encoding itself matters. TestEnvironment sets fixed example roots before
 * every case, and because table rows are built between cases, cleanup sets the roots again.
 */
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "platform/store/Bundle.h"
#include "platform/system/PlatformLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace
{

// Decodes a form or query the way the site's form decoder does: fields split
// on "&", the first "=" splits name and value, "+" is a space, "%XX" a byte.
QMap<QString, QString> formFields(const QString &form)
{
    // A later field with the same name replaces the earlier one, since QMap::insert overwrites.
    QMap<QString, QString> fields;
    const auto parts = form.split(u'&');
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        // A part with no "=" becomes a name with an empty value.
        QByteArray name = (eq < 0 ? part : part.left(eq)).toUtf8();
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1).toUtf8();
        // "+" is swapped for a space before percent-decoding, so an encoded "%2B" stays a plus:
        // "x+y%2B" decodes to "x y+".
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

QJsonObject jsonOf(const QString &text)
{
    // Text that is not a JSON object gives an empty object.
    return ParseData().toDic(text).toObject();
}

// The "in" object of a POST body.
QJsonObject bodyIn(const QString &body)
{
    return jsonOf(formFields(body).value(QStringLiteral("in")));
}

// The "in" object of a GET URL.
QJsonObject queryIn(const QString &url)
{
    // With no "?", indexOf gives -1 and mid(0) takes the whole text.
    return jsonOf(formFields(url.mid(url.indexOf(u'?') + 1)).value(QStringLiteral("in")));
}

// True when every character is one that a form component may carry bare.
bool onlyComponentCharacters(const QString &text)
{
    // Escapes must use upper-case hex, so "%7b" fails the check.
    static const QRegularExpression re(QStringLiteral("^(?:[A-Za-z0-9._~-]|%[0-9A-F]{2})*$"));
    return re.match(text).hasMatch();
}

} // namespace

class TestLInkMaker : public QObject
{
    Q_OBJECT

private slots:
    // Resets the environment, then applies init so the rows of the first table already see the
    // example roots.
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        init();
    }

    void init()
    {
        // Test-mode flags are cleared and the roots restored before the example roots are set, so
        // no earlier case's values remain.
        Bundle::resetInfoValues();
        m_env.restoreServiceRoots();
        m_env.setServiceRoots(QStringLiteral("https://s.example/"), QStringLiteral("http://services.example"));
    }

    // Table rows are built between tests: leave the roots set.
    void cleanup()
    {
        // Stops any log recording a case started, then sets up the same state as init.
        LogRecorder::stopRecording();
        init();
    }

    void cleanupTestCase()
    {
        Bundle::resetInfoValues();
        m_env.restoreServiceRoots();
    }

    void plainUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const LInkMaker m;
        // The site root keeps its trailing "/", so routes follow a double slash, as in
        // "//?setting".
        QTest::newRow("base") << m.getBaseUrl() << "https://s.example/";
        QTest::newRow("setting") << m.getSetting() << "https://s.example//?setting";
        QTest::newRow("appost") << m.getAppost() << "https://s.example//?appost";
        QTest::newRow("cats") << m.getCats() << "https://s.example//?cats";
        QTest::newRow("post list") << m.getPostLink() << "https://s.example//wp-json/zolvex/api/v1/post/get";
        QTest::newRow("like") << m.getLikeURL() << "https://s.example//wp-json/zolvex/api/v1/post/like";
        QTest::newRow("visit") << m.getVisitURL() << "https://s.example//wp-json/zolvex/api/v1/post/visit";
        QTest::newRow("upload") << m.getUploadImageURL() << "https://s.example//?zolvex_upload_base64";
        // The services root has no trailing slash, so its routes follow a single one.
        QTest::newRow("demo list") << m.getDemoApps() << "http://services.example/panel/api/get_ios_demo";
        QTest::newRow("key look-up") << m.getTestUrl() << "http://services.example/panel/api/geturl";
    }

    void plainUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    void baseUrlInTestMode()
    {
        // In test mode with no stored base_url, the root becomes "N/A/".
        Bundle::setInfoValue(QStringLiteral("TEST_MODE"), true);
        QCOMPARE(LInkMaker().getSetting(), QStringLiteral("N/A/?setting"));

        // The stored base_url preference then serves as the root.
        PrefSetting().WriteKey(QStringLiteral("base_url"), QStringLiteral("http://demo.example/"));
        QCOMPARE(LInkMaker().getBaseUrl(), QStringLiteral("http://demo.example/"));
        QCOMPARE(LInkMaker().getCats(), QStringLiteral("http://demo.example//?cats"));

        // Read anew at every call.
        PrefSetting().WriteKey(QStringLiteral("base_url"), QStringLiteral("http://other.example/"));
        QCOMPARE(LInkMaker().getSetting(), QStringLiteral("http://other.example//?setting"));

        // Leaving test mode goes back to the configured root and ignores the preference.
        Bundle::setInfoValue(QStringLiteral("TEST_MODE"), false);
        QCOMPARE(LInkMaker().getSetting(), QStringLiteral("https://s.example//?setting"));
    }

    void postListBody_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QJsonArray>("postIds");
        QTest::addColumn<QJsonArray>("catIds");
        QTest::addColumn<QJsonArray>("tags");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("expected");

        const QJsonArray none;
        // Empty or null inputs leave "filter" empty and "sort" out, but "page" and "count" are
        // always written.
        QTest::newRow("nothing given") << 0 << 15 << "" << none << none << none << ""
                                       << R"({"filter":{},"page":0,"count":15})";
        QTest::newRow("null texts") << 2 << 15 << QString() << none << none << none << QString()
                                    << R"({"filter":{},"page":2,"count":15})";
        // Filter arrays keep their JSON types: numbers stay numbers and texts stay texts.
        QTest::newRow("post ids stay numbers") << 0 << 15 << "" << QJsonArray { 12, 40 } << none << none << ""
                                               << R"({"filter":{"post_id":[12,40]},"page":0,"count":15})";
        QTest::newRow("texts stay texts") << 1 << 10 << "" << QJsonArray { QStringLiteral("12") } << none
                                          << QJsonArray { QStringLiteral("news") } << ""
                                          << R"({"filter":{"post_id":["12"],"tag":["news"]},"page":1,"count":10})";
        QTest::newRow("everything")
            << 3 << 15 << QStringLiteral("C++ & co 100%") << QJsonArray { 5 } << QJsonArray { 7, 9 }
            << QJsonArray { QStringLiteral("موسیقی") } << "date"
            << R"({"filter":{"search":"C++ & co 100%","post_id":[5],"cat_id":[7,9],"tag":["موسیقی"]},"sort":"date","page":3,"count":15})";
        // Negative or zero page and count are written as given; [0] is a non-empty array, so
        // "cat_id" is kept.
        QTest::newRow("negative page") << -1 << 0 << "" << none << QJsonArray { 0 } << none << ""
                                       << R"({"filter":{"cat_id":[0]},"page":-1,"count":0})";
    }

    void postListBody()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(QString, search);
        QFETCH(QJsonArray, postIds);
        QFETCH(QJsonArray, catIds);
        QFETCH(QJsonArray, tags);
        QFETCH(QString, sort);
        QFETCH(QString, expected);

        // The body is "in=" followed by the component-escaped JSON.
        const QString body = LInkMaker().getPostParms(page, count, search, postIds, catIds, tags, sort);
        QVERIFY(body.startsWith(QLatin1String("in=")));
        QVERIFY2(onlyComponentCharacters(body.mid(3)), qPrintable(body));
        // Comparing parsed objects makes key order and whitespace irrelevant.
        QCOMPARE(bodyIn(body), jsonOf(expected));
        // Pretty-printed by the system's JSON writer.
        QVERIFY(formFields(body).value(QStringLiteral("in")).contains(u'\n'));
    }

    void postListBodyWithUnwritableNumber()
    {
        LogRecorder::startRecording();
        // NaN cannot be written as JSON, so the writer fails.
        const QString body = LInkMaker().getPostParms(
            0, 15, QString(), QJsonArray { std::numeric_limits<double>::quiet_NaN() }, {}, {}, QString());
        // On that failure the "in" value is the text "(null)".
        QCOMPARE(formFields(body).value(QStringLiteral("in")), QStringLiteral("(null)"));
        // The failure is logged exactly once, with the "Got an error: " prefix.
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("Got an error: ")).size() == 1);
    }

    void smallBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const LInkMaker m;
        QTest::newRow("unlike") << m.getLikeParms(0, 12) << R"({"post_id":12,"like":0})";
        QTest::newRow("like") << m.getLikeParms(1, 7) << R"({"post_id":7,"like":1})";
        // Negative ids are passed through as they are.
        QTest::newRow("visit") << m.getAddvisitParms(52) << R"({"post_id":52})";
        QTest::newRow("visit, negative") << m.getAddvisitParms(-3) << R"({"post_id":-3})";
        QTest::newRow("upload") << m.getUploadImageParm(QStringLiteral("iVBOR+w0/KGgo="))
                                << R"({"base":"iVBOR+w0/KGgo="})";
    }

    void smallBodies()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QVERIFY(body.startsWith(QLatin1String("in=")));
        QVERIFY2(onlyComponentCharacters(body.mid(3)), qPrintable(body));
        const QJsonObject in = bodyIn(body);
        QCOMPARE(in, jsonOf(expected));
        // Numbers stay numbers, texts stay texts.
        for (auto it = in.begin(); it != in.end(); ++it)
            QCOMPARE(it.value().type(), jsonOf(expected).value(it.key()).type());
    }

    void uploadKeepsItsFixedFormat()
    {
        // Base64 characters chosen because each of them must be escaped.
        const QString body = LInkMaker().getUploadImageParm(QStringLiteral("ab+/="));
        QCOMPARE(formFields(body).value(QStringLiteral("in")), QStringLiteral(R"({"base":"ab+/="})"));
        // The upload body is compact JSON with no spaces, unlike the pretty-printed post list, and
        // "+", "/" and "=" are escaped in upper-case hex.
        QCOMPARE(body, QStringLiteral("in=%7B%22base%22%3A%22ab%2B%2F%3D%22%7D"));
    }

    void getUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        const LInkMaker m;
        // Here ids and counts are sent as texts ("7", "500"), while "posts" below sends numbers;
        // the type check in getUrls holds each route to its own form.
        QTest::newRow("comments") << m.getComments(7, 500, 0) << "https://s.example//?gcomments&in="
                                  << R"({"Post_id":"7","Count":"500","LastCount":"0"})";
        QTest::newRow("comments, negative") << m.getComments(-7, 0, 12) << "https://s.example//?gcomments&in="
                                            << R"({"Post_id":"-7","Count":"0","LastCount":"12"})";
        QTest::newRow("send comment")
            << m.sendComments(QStringLiteral("a@b.co"), QStringLiteral("علی"), QStringLiteral("خوب"),
                   QStringLiteral("52"), QStringLiteral("0"))
            << "https://s.example//?scomments&in="
            << R"({"comment_author_email":"a@b.co","comment_author":"علی","comment_content":"خوب","comment_post_id":"52","comment_parent":"0"})";
        QTest::newRow("posts") << m.getPost(15, 30) << "https://s.example//?gpost&in="
                               << R"({"Count":15,"LastCount":30})";
        QTest::newRow("post by id") << m.getPostByID(52) << "https://s.example//?apost&in="
                                    << R"({"post_id":"52"})";
        QTest::newRow("posts of a category") << m.getPostByCat(7, 15, 0) << "https://s.example//?gpostcat&in="
                                             << R"({"Cat":"7","Count":"15","LastCount":"0"})";
        // "=", "&" and "+" in the phrase come back whole because the value is component-escaped.
        QTest::newRow("phrase") << m.getPostByPhrase(QStringLiteral("a=b&c+d")) << "https://s.example//?search&in="
                                << R"({"search":"a=b&c+d"})";
    }

    void getUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        QVERIFY2(url.startsWith(prefix), qPrintable(url));
        // Nothing after the prefix may be bare, only unreserved characters or upper-case escapes.
        QVERIFY2(onlyComponentCharacters(url.mid(prefix.size())), qPrintable(url));
        const QJsonObject in = queryIn(url);
        const QJsonObject want = jsonOf(expected);
        QCOMPARE(in, want);
        for (auto it = in.begin(); it != in.end(); ++it)
            QCOMPARE(it.value().type(), want.value(it.key()).type());
    }

    // A comment typed with Persian letters, spaces, a line break, "&", "+",
    // "=" and "%" decodes at the site to exactly the typed text, and the URL
    // carries none of them bare.
    void commentEscaping()
    {
        const QString typed = QStringLiteral("سلام دوست من\nC++ & <b>a=b</b> #1 100%");
        const QString url = LInkMaker().sendComments(
            QStringLiteral("a+b@c.co"), QStringLiteral("مریم"), typed, QStringLiteral("52"), QStringLiteral("0"));
        // The value is everything after the first "in=".
        const QString value = url.mid(url.indexOf(QLatin1String("in=")) + 3);
        QVERIFY(!value.contains(u' '));
        QVERIFY(!value.contains(u'\n'));
        QVERIFY(!value.contains(u'&'));
        QVERIFY(!value.contains(u'+'));
        // UTF-8 bytes of "س" in upper-case hex, escaped once.
        QVERIFY(value.contains(QLatin1String("%D8%B3")));
        // "%25D8" would mean the text had been escaped twice.
        QVERIFY(!value.contains(QLatin1String("%25D8")));
        const QMap<QString, QString> fields = formFields(url.mid(url.indexOf(u'?') + 1));
        // Only the route field and "in" come out: no "&" or "=" in the comment split off another
        // field.
        QCOMPARE(fields.size(), 2); // "scomments" and "in", nothing split off
        const QJsonObject in = jsonOf(fields.value(QStringLiteral("in")));
        QCOMPARE(in.value(QStringLiteral("comment_content")).toString(), typed);
        QCOMPARE(in.value(QStringLiteral("comment_author_email")).toString(), QStringLiteral("a+b@c.co"));
    }

    // The root and route are escaped as a whole, once: non-ASCII and unsafe
    // characters become upper-case escapes, reserved ones stay.
    void wholeUrlEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // escapeUrl keeps reserved and unreserved characters, so a URL that already has its query
        // keeps its structure.
        QTest::newRow("reserved and unreserved stay") << "http://a.b:8/p;q?x=1&y=$,+@!~*'()-_."
                                                      << "http://a.b:8/p;q?x=1&y=$,+@!~*'()-_.";
        // "%" and "#" are escaped too, so the input must be unescaped text: an existing "%20"
        // would become "%2520".
        QTest::newRow("unsafe ASCII") << "a b\n\"{}[]#%<>\\^`|"
                                      << "a%20b%0A%22%7B%7D%5B%5D%23%25%3C%3E%5C%5E%60%7C";
        QTest::newRow("Persian") << "سلام"
                                 << "%D8%B3%D9%84%D8%A7%D9%85";
        QTest::newRow("empty") << ""
                               << "";
    }

    void wholeUrlEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(LInkMaker::escapeUrl(text), escaped);
    }

    void componentEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // inValue keeps only letters, digits and "-_.~".
        QTest::newRow("kept") << "AZaz09-_.~"
                              << "AZaz09-_.~";
        // Every form and URL delimiter is escaped, so the value can never split a field or end the
        // query.
        QTest::newRow("form delimiters") << "&+=%;/?:@$,#"
                                         << "%26%2B%3D%25%3B%2F%3F%3A%40%24%2C%23";
        QTest::newRow("space and line break") << "a b\r\n"
                                              << "a%20b%0D%0A";
        QTest::newRow("Persian") << "کد"
                                 << "%DA%A9%D8%AF";
    }

    void componentEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(LInkMaker::inValue(text), escaped);
    }

    void dicToJsonStringIsTheSystemWriter()
    {
        const QJsonObject o { { QStringLiteral("search"), QStringLiteral("سلام") }, { QStringLiteral("n"), 3 } };
        // dicToJsonString gives exactly what ParseData's dic2Json writes.
        QCOMPARE(LInkMaker().dicToJsonString(o), ParseData().dic2Json(o));
        QVERIFY(LInkMaker().dicToJsonString(o).contains(QStringLiteral("سلام")));

        LogRecorder::startRecording();
        // A bare number is not an object or array, so the result is a null string and one error
        // line is logged.
        QVERIFY(LInkMaker().dicToJsonString(QJsonValue(42)).isNull());
        QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("Got an error: ")).size(), 1);
    }

private:
    TestEnvironment m_env;
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLInkMaker)
#include "tst_linkmaker.moc"
