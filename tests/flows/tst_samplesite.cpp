// The local sample site itself: its content API speaks the application's
// wire forms (doubled slashes, "in" decoded like a PHP form), its content
// is complete and self-contained, and its switches and log work, since
// every flow test leans on them.

#include "support/SampleSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// The outcome of one request as the tests read it. status stays 0 when no HTTP answer arrived, as
// for a dropped connection or a refused port; cookies holds each Set-Cookie value; elapsedMs runs
// from just before sending until the reply is read.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> cookies;
    qint64 elapsedMs = 0;

    // A body that is not a JSON object, such as an empty or broken one, parses to an empty object,
    // so the lookups chained on it give undefined values and the comparisons fail instead of
    // crashing.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// The "in" value as the application sends it: the JSON text written
// indented, then percent-encoded as a form component.
QByteArray inValue(const QJsonObject &object)
{
    // Indented output matters: the site logs this text as in_text and its "match" switch option
    // searches it, which is why a pattern such as "\"page\": 1" needs the space after the colon.
    // Percent-encoding turns "+" into %2B and "&" into %26, which a form decoder would otherwise
    // read as a space and a field separator.
    return QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

// Post ids may come as numbers or as number texts; both map to the same int, so "5" and 5 each
// give 5. A post without an id gives 0.
QList<int> idsOf(const QJsonArray &posts)
{
    QList<int> ids;
    for (const QJsonValue &post : posts) {
        const QJsonValue id = post.toObject().value(QLatin1String("id"));
        ids.append(id.isString() ? id.toString().toInt() : id.toInt());
    }
    return ids;
}

// One GET sent on a plain socket, with the request target exactly as given
// (Qt's client writes a leading "//" of a path as "/"); the status.
int rawGet(int port, const QByteArray &target)
{
    // Used where the exact target matters, such as "//?setting" or "//no/such/page", which the
    // network manager would rewrite. Returns 0 when the connection is not made within five seconds
    // or the answer does not begin with an HTTP/1.1 status line.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write(
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // "Connection: close" makes the site close the socket after its answer, so reading stops then,
    // or after five seconds without data.
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // The three characters after "HTTP/1.1 " are the status code, e.g. "HTTP/1.1 404 Not Found"
    // gives 404.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

void collectUrls(const QString &text, const QString &base, QSet<QString> &urls)
{
    // A URL ends at a quote, apostrophe, whitespace, angle bracket or backslash, so URLs inside
    // JSON strings and HTML attributes are cut at their closing delimiter.
    static const QRegularExpression url(QStringLiteral("http://127\\.0\\.0\\.1:\\d+[^\"'\\s<>\\\\]*"));
    auto it = url.globalMatch(text);
    while (it.hasNext()) {
        const QString found = it.next().captured();
        // Only URLs on the sample site's own address and port are kept, and the set holds each one
        // once so it is fetched once.
        if (found.startsWith(base))
            urls.insert(found);
    }
}

} // namespace

// All test functions share one SampleSite, started once in initTestCase and reset in init before
// each function and each data row, and one network manager whose cookie jar carries the site's
// session cookie from one request to the next.
class TestSampleSite : public QObject
{
    Q_OBJECT

private:
    // The body is sent only for POST; a GET ignores it.
    Answer fetch(const QByteArray &method, const QString &url, const QByteArray &body = {});
    // Tails usually begin with "//" because the application joins its site root and paths that
    // way.
    Answer get(const QString &tail) { return fetch("GET", m_site.baseUrl() + tail); }
    Answer post(const QString &tail, const QByteArray &body) { return fetch("POST", m_site.baseUrl() + tail, body); }
    // Returns the "post" array of a post/get answer, or an empty array when the answer is not the
    // expected JSON.
    QJsonArray postList(const QJsonObject &request);

    // Likes, visits, comments, registrations, orders and switches set by one test are put back by
    // reset in init.
    SampleSite m_site;
    // Held by pointer so cleanupTestCase can destroy it before the site stops.
    std::unique_ptr<QNetworkAccessManager> m_network;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void settingsDocumentAndSessionCookie();
    void contentCoversEveryKind();
    void postListFiltersAndPages_data();
    void postListFiltersAndPages();
    void commentRoundTripsExactly();
    void decodesLikeAPhpSite_data();
    void decodesLikeAPhpSite();
    void likesVisitsAndReset();
    void outsideServicesAnswer();
    void uploadKeepsThePictureIntact();
    void mapTiles_data();
    void mapTiles();
    void everyReferencedUrlResolves();
    void switchesProduceTheirFailures_data();
    void switchesProduceTheirFailures();
    void switchOptions();
    void requestLogRecordsRequests();
    void closedPortRefuses();
    void rangesAnswerPartialContent_data();
    void rangesAnswerPartialContent();
    void shopServesRegisteredReaders();
    void planIdsMatchByTheirJsonText();

private:
    // The reader's paid days and orders as meta_sale_uinfo answers them;
    // an unknown reader gives an object without "data".
    QJsonObject shopInfo(const QString &reader);
    // A subscription payment through the simulated gateway; whether the
    // gateway's page says it was paid.
    bool buyPlan(const QString &reader, const QString &planId);
};

Answer TestSampleSite::fetch(const QByteArray &method, const QString &url, const QByteArray &body)
{
    // The URL text is taken as already encoded, so the percent-escapes made by inValue and raw
    // query texts such as "in=a+b" reach the site unchanged; in strict mode, text that is not a
    // valid encoded URL gives an invalid QUrl.
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode));
    // A redirect comes back as its own status instead of being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The site decodes POST bodies as forms; requestLogRecordsRequests checks that this header
    // arrives.
    if (method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QElapsedTimer timer;
    timer.start();
    // The reply belongs to this method and is released with deleteLater at the end.
    QNetworkReply *reply = method == "POST" ? m_network->post(request, body) : m_network->get(request);
    // The spy is made after sending; the isFinished check covers a reply already done, and if the
    // wait times out after twenty seconds, the fields below hold whatever the unfinished reply
    // has.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(20000);
    Answer answer;
    answer.elapsedMs = timer.elapsed();
    answer.error = reply->error();
    // With no HTTP answer, as when the site drops the connection or nothing listens, the attribute
    // is empty and the status is 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->rawHeader("Content-Type");
    // Header names are compared without case, and each matching pair is added to the cookies.
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            answer.cookies.append(value);
    }
    // The reply is freed the next time an event loop runs, such as the wait in a later fetch.
    reply->deleteLater();
    return answer;
}

QJsonArray TestSampleSite::postList(const QJsonObject &request)
{
    // Sent like the application sends it: a form POST to the doubled-slash path with a single "in"
    // field.
    const Answer answer = post(QStringLiteral("//wp-json/zolvex/api/v1/post/get"), "in=" + inValue(request));
    return answer.object().value(QLatin1String("post")).toArray();
}

QJsonObject TestSampleSite::shopInfo(const QString &reader)
{
    // Unlike the content API, the shop routes use a single slash.
    return post(QStringLiteral("/zolvex/meta_sale_uinfo"), "in=" + inValue({ { QStringLiteral("username"), reader } }))
        .object();
}

bool TestSampleSite::buyPlan(const QString &reader, const QString &planId)
{
    // The payment request goes as a GET with "in" in the query, with the plan named by its id
    // text.
    const QJsonObject in { { QStringLiteral("gateway"), QStringLiteral("zarinpal") },
        { QStringLiteral("username"), reader }, { QStringLiteral("type"), QStringLiteral("subscript") },
        { QStringLiteral("subscript_id"), planId } };
    const Answer page = get(QStringLiteral("/zolvex/meta_sale_pay?in=") + QString::fromLatin1(inValue(in)));
    // Both a 200 status and the success text on the gateway's page are needed; a page for an
    // unknown reader or plan fails this.
    return page.status == 200 && QString::fromUtf8(page.body).contains(QStringLiteral("پرداخت با موفقیت انجام شد"));
}

void TestSampleSite::initTestCase()
{
    // A failing check here stops the whole test case, since every test needs a running site with a
    // port.
    QVERIFY(m_site.start());
    QVERIFY(m_site.port() > 0);
    m_network = std::make_unique<QNetworkAccessManager>();
}

void TestSampleSite::init()
{
    // Runs before each test function and each data row, so one row's switches or counters cannot
    // change the next.
    m_site.reset();
}

void TestSampleSite::cleanupTestCase()
{
    m_network.reset(); // before the site stops, so that no connection holds it
    // Stopping the site after the manager is gone must leave it not running.
    m_site.stop();
    QVERIFY(!m_site.isRunning());
}

void TestSampleSite::settingsDocumentAndSessionCookie()
{
    // The application's settings request: the site root with a doubled slash and the bare
    // "setting" query key.
    const Answer first = get(QStringLiteral("//?setting"));
    QCOMPARE(first.status, 200);
    QVERIFY(first.contentType.startsWith("application/json"));
    const QJsonObject settings = first.object();
    QVERIFY(settings.value(QLatin1String("app_set")).isArray());
    QVERIFY(settings.value(QLatin1String("tarnel_slider")).isArray());
    QVERIFY(settings.value(QLatin1String("tarnel_mainpage")).isArray());
    QVERIFY2(!first.body.contains("{{BASE}}"), "placeholders are replaced by the site's address");
    // Picture URLs in the settings point at this site's own address.
    QVERIFY(first.body.contains(m_site.baseUrl().toUtf8() + "/pics/"));

    // The first answer sets exactly one cookie, the session cookie.
    QCOMPARE(first.cookies.size(), 1);
    QVERIFY(first.cookies.first().startsWith("sample_session="));
    // Splitting at ';' keeps "name=value" and drops attributes such as the path.
    const QByteArray session = first.cookies.first().split(';').first();

    // The cookie comes back with the next request, GET or POST, and the
    // site keeps the same session for it.
    m_site.clearLog();
    // inValue of an empty object sends the encoded text "{}".
    QCOMPARE(post(QStringLiteral("//wp-json/zolvex/api/v1/post/get"), "in=" + inValue({})).status, 200);
    const Answer second = get(QStringLiteral("//?setting"));
    // The second answer sets the cookie again with the same value; value(0) gives an empty text
    // when none comes, so the comparison fails.
    QCOMPARE(second.cookies.value(0).split(';').first(), session);
    const QList<QJsonObject> log = m_site.requestLog();
    // Only the POST and the second GET are logged because the log was cleared after the first
    // request; both must carry the cookie from the manager's cookie jar.
    QCOMPARE(log.size(), 2);
    for (const QJsonObject &entry : log)
        QVERIFY(entry.value(QLatin1String("headers"))
                    .toObject()
                    .value(QLatin1String("Cookie"))
                    .toString()
                    .contains(QString::fromLatin1(session)));
}

void TestSampleSite::contentCoversEveryKind()
{
    const QJsonObject settings = get(QStringLiteral("//?setting")).object();
    QSet<QString> names;
    for (const QJsonValue &entry : settings.value(QLatin1String("app_set")).toArray())
        names.insert(entry.toObject().value(QLatin1String("name")).toString());
    // Each of these setting names must be present; the name itself is the failure message.
    for (const char *name :
        { "CLR_ACTBG", "CLR_ACTTX", "CLR_MBG", "CLR_LISTSBG", "CLR_LISTSTX", "COLOR_PRODUCTGALLERY_BG",
            "COLOR_GENERAL_ACTIONBAR_BG", "TXT_ACTT", "TXT_SPLASHPL", "TXT_MNRIC", "TXT_MNLIC", "NUM_MNRTYPE",
            "NUM_MNLTYPE", "NUM_FMAIN", "display_author", "meta_like", "txt_post_meta_visit" })
        QVERIFY2(names.contains(QLatin1String(name)), name);

    QSet<int> blockTypes;
    for (const QJsonValue &element : settings.value(QLatin1String("tarnel_mainpage")).toArray()) {
        const QJsonValue type = element.toObject().value(QLatin1String("type"));
        // A type given as "4" or as 4 counts as 4.
        blockTypes.insert(type.isString() ? type.toString().toInt() : type.toInt());
    }
    // The main page blocks must use exactly these four types, none missing and none other.
    QCOMPARE(blockTypes, (QSet<int> { 1, 4, 5, 6 }));
    QVERIFY(settings.value(QLatin1String("tarnel_slider")).toArray().size() >= 2);

    QMap<int, QSet<int>> typesByMenu;
    int loginOnly = 0;
    for (const QJsonValue &value : get(QStringLiteral("//?appost")).object().value(QLatin1String("appost")).toArray()) {
        const QJsonObject item = value.toObject();
        // Menu, Type and required_login may each be text or number.
        const auto number = [](const QJsonValue &v) { return v.isString() ? v.toString().toInt() : v.toInt(); };
        typesByMenu[number(item.value(QLatin1String("Menu")))].insert(number(item.value(QLatin1String("Type"))));
        if (number(item.value(QLatin1String("required_login"))) == 1)
            ++loginOnly;
    }
    QSet<int> allTypes;
    // Menus 1 and 2 must each hold every item type from 1 to 13 and no other.
    for (int type = 1; type <= 13; ++type)
        allTypes.insert(type);
    QCOMPARE(typesByMenu.value(1), allTypes);
    QCOMPARE(typesByMenu.value(2), allTypes);
    QVERIFY(loginOnly >= 2);

    const QJsonArray cats = get(QStringLiteral("//?cats")).object().value(QLatin1String("cats")).toArray();
    QVERIFY(cats.size() >= 6);
    int nested = 0;
    for (const QJsonValue &cat : cats)
        nested += cat.toObject().value(QLatin1String("parent")).toVariant().toInt() != 0;
    QVERIFY(nested >= 3);

    // A count of 100 fetches the whole list in one page; posts with ids up to 46 fill three pages
    // of 15 and one more, and all of them come back here.
    const QJsonArray posts = postList({ { QStringLiteral("count"), 100 } });
    QVERIFY(posts.size() >= 40);
    QSet<QString> fieldKinds;
    int sold = 0;
    // Dates must look like "YYYY-MM-DD hh:mm:ss" with no time zone or fraction.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (const QJsonValue &value : posts) {
        const QJsonObject post = value.toObject();
        const QString content = post.value(QLatin1String("Post_content")).toString();
        QVERIFY(content.contains(QLatin1String("<p>")) && content.contains(QLatin1String("<a "))
            && content.contains(QLatin1String("<img ")));
        QVERIFY(!post.value(QLatin1String("Post_title")).toString().isEmpty());
        QVERIFY(!post.value(QLatin1String("Post_author")).toString().isEmpty());
        QVERIFY(date.match(post.value(QLatin1String("Post_date")).toString()).hasMatch());
        for (const QJsonValue &field : post.value(QLatin1String("Custom_fields")).toArray())
            fieldKinds.insert(field.toObject().value(QLatin1String("meta_type")).toString());
        // Adds the number of keys in each post's meta_sale object, so a post without sale options
        // adds 0.
        sold += post.value(QLatin1String("zolvex_post_option"))
                    .toObject()
                    .value(QLatin1String("meta_sale"))
                    .toObject()
                    .size();
    }
    // The custom fields across all posts must cover exactly these six kinds.
    QCOMPARE(fieldKinds,
        (QSet<QString> { QStringLiteral("music"), QStringLiteral("video"), QStringLiteral("text"),
            QStringLiteral("image"), QStringLiteral("file"), QStringLiteral("link") }));
    QVERIFY(sold >= 5);
}

void TestSampleSite::postListFiltersAndPages_data()
{
    QTest::addColumn<QByteArray>("request"); // the JSON object sent as "in"
    // An empty list means only the count is compared.
    QTest::addColumn<QList<int>>("ids"); // expected ids in order; empty: see count
    QTest::addColumn<int>("count"); // expected number of posts

    // A Persian word matched in three posts, newest first.
    QTest::newRow("Persian search") << QByteArray(R"({"filter":{"search":"زعفران"},"page":0,"count":15})")
                                    << QList<int> { 41, 39, 37 } << 3;
    // The search text uses Arabic letter forms and still finds its post.
    QTest::newRow("search, Arabic letters")
        << QByteArray(R"({"filter":{"search":"چاي زعفراني"},"page":0,"count":15})") << QList<int> { 39 } << 1;
    // "+" and "&" inside a search text must survive the form encoding and still match.
    QTest::newRow("search with & and +") << QByteArray(R"({"filter":{"search":"C++ & RAII"},"page":0,"count":15})")
                                         << QList<int> { 13 } << 1;
    // A word present in enough posts to fill page 0 and page 2 with 15 each.
    QTest::newRow("every post, page 0") << QByteArray(R"({"filter":{"search":"نمونه"},"page":0,"count":15})")
                                        << QList<int> {} << 15;
    QTest::newRow("every post, page 2") << QByteArray(R"({"filter":{"search":"نمونه"},"page":2,"count":15})")
                                        << QList<int> {} << 15;
    // With 46 posts and 15 a page, pages 0 to 2 hold 45 and page 3 holds the oldest, id 1.
    QTest::newRow("every post, last page")
        << QByteArray(R"({"filter":{},"page":3,"count":15})") << QList<int> { 1 } << 1;
    // A page past the last one is empty rather than an error.
    QTest::newRow("past the end") << QByteArray(R"({"filter":{},"page":4,"count":15})") << QList<int> {} << 0;
    QTest::newRow("newest first") << QByteArray(R"({"filter":{},"page":0,"count":3})") << QList<int> { 46, 45, 44 }
                                  << 3;
    // Posts asked for by id come back in the order asked, and "5" as text is read as id 5.
    QTest::newRow("post ids keep their order")
        << QByteArray(R"({"filter":{"post_id":[12,40,"5"]},"page":0,"count":15})") << QList<int> { 12, 40, 5 } << 3;
    // Category 4 with its descendant categories holds exactly 15 posts: a full page 0 and an empty
    // page 1.
    QTest::newRow("category with descendants")
        << QByteArray(R"({"filter":{"cat_id":[4]},"page":0,"count":15})") << QList<int> {} << 15;
    QTest::newRow("descendants fill one page only")
        << QByteArray(R"({"filter":{"cat_id":[4]},"page":1,"count":15})") << QList<int> {} << 0;
    // A category id given as text works like a number.
    QTest::newRow("category id as text") << QByteArray(R"({"filter":{"cat_id":["6"]},"page":0,"count":15})")
                                         << QList<int> { 19, 18, 17, 13 } << 4;
    QTest::newRow("tag") << QByteArray(R"({"filter":{"tag":["صوتی"]},"page":0,"count":15})")
                         << QList<int> { 29, 28, 27, 26 } << 4;
    QTest::newRow("category and tag") << QByteArray(R"({"filter":{"cat_id":[11],"tag":["ویژه"]},"page":0,"count":15})")
                                      << QList<int> { 37, 36 } << 2;
    // "date_asc" turns the order around: oldest first.
    QTest::newRow("oldest first") << QByteArray(R"({"filter":{"cat_id":[12]},"sort":"date_asc","page":0,"count":15})")
                                  << QList<int> { 42, 43, 44, 45, 46 } << 5;
    // Without "count" the site uses a page size of 15.
    QTest::newRow("missing count means 15") << QByteArray(R"({"filter":{},"page":0})") << QList<int> {} << 15;
}

void TestSampleSite::postListFiltersAndPages()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<int>, ids);
    QFETCH(int, count);

    // A data row whose request text does not parse would give an empty object; the check stops
    // that row.
    const QJsonObject in = QJsonDocument::fromJson(request).object();
    QVERIFY(!in.isEmpty());
    m_site.clearLog();
    const QJsonArray posts = postList(in);
    QCOMPARE(posts.size(), count);
    if (!ids.isEmpty())
        QCOMPARE(idsOf(posts), ids);

    // The site saw exactly the object that was sent.
    const QList<QJsonObject> log = m_site.requestLog(QStringLiteral("post/get"));
    QCOMPARE(log.size(), 1);
    // The object the site decoded equals the object sent, so indenting and percent-encoding lose
    // nothing.
    QCOMPARE(log.first().value(QLatin1String("in")).toObject(), in);
}

void TestSampleSite::commentRoundTripsExactly()
{
    // Holds characters that form decoding or URL parsing could change: "&", "+", "=", "?", "#",
    // "%", a line feed, a carriage return, and spaces at both ends.
    const QString text = QStringLiteral("سلام دوستان!\nC++ & Rust، 1+1=2 و 50% تخفیف؛ a=b?c#d\r\n  پایان  ");
    const QString author = QStringLiteral("علی + رضا & همکاران");
    const QJsonObject comment { { QStringLiteral("comment_author_email"), QStringLiteral("a+b@x.io") },
        { QStringLiteral("comment_author"), author }, { QStringLiteral("comment_content"), text },
        { QStringLiteral("comment_post_id"), QStringLiteral("13") },
        { QStringLiteral("comment_parent"), QStringLiteral("0") } };
    // Comments go out as a GET whose "in" follows the route key in the query.
    const Answer sent = get(QStringLiteral("//?scomments&in=") + QString::fromLatin1(inValue(comment)));
    QCOMPARE(sent.status, 200);
    QCOMPARE(sent.object().value(QLatin1String("success")).toBool(), true);
    // The site answers with the object it received, which must match the sent one field for field.
    QCOMPARE(sent.object().value(QLatin1String("received")).toObject(), comment);
    QCOMPARE(m_site.requestLog(QStringLiteral("scomments")).value(0).value(QLatin1String("in")).toObject(), comment);

    const QJsonObject list { { QStringLiteral("Post_id"), QStringLiteral("13") },
        { QStringLiteral("Count"), QStringLiteral("500") }, { QStringLiteral("LastCount"), QStringLiteral("0") } };
    const QJsonArray comments = get(QStringLiteral("//?gcomments&in=") + QString::fromLatin1(inValue(list)))
                                    .object()
                                    .value(QLatin1String("comments"))
                                    .toArray();
    // The list is newest first, so the comment just sent is its first entry.
    QVERIFY(comments.size() >= 2);
    const QJsonObject newest = comments.first().toObject();
    QCOMPARE(newest.value(QLatin1String("Comment_content")).toString(), text);
    QCOMPARE(newest.value(QLatin1String("Comment_author")).toString(), author);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                .match(newest.value(QLatin1String("Comment_date")).toString())
                .hasMatch());

    // Another post's list does not hold it; a comment on a missing post is refused.
    const QJsonObject other { { QStringLiteral("Post_id"), QStringLiteral("2") },
        { QStringLiteral("Count"), QStringLiteral("500") }, { QStringLiteral("LastCount"), QStringLiteral("0") } };
    const QByteArray otherList = get(QStringLiteral("//?gcomments&in=") + QString::fromLatin1(inValue(other))).body;
    // A piece of the new comment's text that only this comment holds.
    QVERIFY(!otherList.contains("1+1=2 و 50%"));
    QJsonObject stray = comment;
    // Post 9999 is absent from the sample content, so the site must refuse the comment.
    stray[QStringLiteral("comment_post_id")] = QStringLiteral("9999");
    QCOMPARE(get(QStringLiteral("//?scomments&in=") + QString::fromLatin1(inValue(stray)))
                 .object()
                 .value(QLatin1String("success"))
                 .toBool(),
        false);
}

void TestSampleSite::decodesLikeAPhpSite_data()
{
    // The query is sent as written, with no further encoding.
    QTest::addColumn<QString>("query"); // after "//?gcomments&"
    QTest::addColumn<QString>("inText"); // what the site reads as "in"
    // As in PHP form decoding, "+" reads as a space.
    QTest::newRow("plus is a space") << QStringLiteral("in=a+b") << QStringLiteral("a b");
    QTest::newRow("escaped plus") << QStringLiteral("in=a%2Bb") << QStringLiteral("a+b");
    // The bare "&" ends the value and both "+" signs become spaces, so the site reads "C" and two
    // spaces.
    QTest::newRow("bare ampersand splits") << QStringLiteral("in=C++&co=1") << QStringLiteral("C  ");
    QTest::newRow("escaped ampersand") << QStringLiteral("in=C%2B%2B%20%26%20co") << QStringLiteral("C++ & co");
    QTest::newRow("Persian bytes") << QStringLiteral("in=%D8%B3%D9%84%D8%A7%D9%85") << QStringLiteral("سلام");
    // When a key repeats, the last value is the one read.
    QTest::newRow("last of two wins") << QStringLiteral("in=1&in=2") << QStringLiteral("2");
    // Only the first "=" separates key from value.
    QTest::newRow("equals inside the value") << QStringLiteral("in=a=b") << QStringLiteral("a=b");
}

void TestSampleSite::decodesLikeAPhpSite()
{
    QFETCH(QString, query);
    QFETCH(QString, inText);
    m_site.clearLog();
    QCOMPARE(get(QStringLiteral("//?gcomments&") + query).status, 200);
    // value(0) gives an empty object when nothing was logged, making the comparisons below fail.
    const QJsonObject entry = m_site.requestLog().value(0);
    QCOMPARE(entry.value(QLatin1String("route")).toString(), QStringLiteral("gcomments"));
    // in_text is the decoded text of "in" before any JSON parsing; none of these values is JSON,
    // and the site still answers 200.
    QCOMPARE(entry.value(QLatin1String("in_text")).toString(), inText);
}

void TestSampleSite::likesVisitsAndReset()
{
    // Filters the list down to post 12 alone, one post to a page.
    const QJsonObject byId { { QStringLiteral("filter"),
                                 QJsonObject { { QStringLiteral("post_id"), QJsonArray { 12 } } } },
        { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 1 } };
    // post_like may come as text or number; toVariant reads both.
    const auto likes
        = [&] { return postList(byId).at(0).toObject().value(QLatin1String("post_like")).toVariant().toInt(); };
    // The visit count is kept as the text the site sends and compared as text.
    const auto visits = [&] { return postList(byId).at(0).toObject().value(QLatin1String("post_visit")).toString(); };
    const int likesAtStart = likes();
    const QString visitsAtStart = visits();
    QVERIFY(!visitsAtStart.isEmpty());

    const QString likeUrl = QStringLiteral("//wp-json/zolvex/api/v1/post/like");
    const Answer liked
        = post(likeUrl, "in=" + inValue({ { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 1 } }));
    QCOMPARE(liked.status, 200);
    // The like answer carries the new count: one more than at the start, e.g. 5 becomes 6.
    QCOMPARE(liked.object().value(QLatin1String("post_like")).toInt(), likesAtStart + 1);
    post(likeUrl, "in=" + inValue({ { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 1 } }));
    post(likeUrl, "in=" + inValue({ { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 0 } }));
    // After a second like and an unlike, the count the list shows stands one above the start.
    QCOMPARE(likes(), likesAtStart + 1);

    const Answer visited = post(
        QStringLiteral("//wp-json/zolvex/api/v1/post/visit"), "in=" + inValue({ { QStringLiteral("post_id"), 12 } }));
    QCOMPARE(visited.status, 200);
    // One visit raises the count by one, e.g. "7" becomes "8".
    QCOMPARE(visits(), QString::number(visitsAtStart.toInt() + 1));

    // A missing post still gets a 200 answer (the application never reads it) that says so.
    const Answer missing
        = post(likeUrl, "in=" + inValue({ { QStringLiteral("post_id"), 9999 }, { QStringLiteral("like"), 1 } }));
    QCOMPARE(missing.status, 200);
    QCOMPARE(missing.object().value(QLatin1String("success")).toBool(), false);

    // Reset puts back the starting counts of likes and visits.
    m_site.reset();
    QCOMPARE(likes(), likesAtStart);
    QCOMPARE(visits(), visitsAtStart);
}

void TestSampleSite::outsideServicesAnswer()
{
    // Install report: a fresh install gets an id; a known id comes back as it went.
    const QByteArray report
        = "pkg_name=org.sitereader.app&time=0&device=x86_64&os=2&osver=6.1&install_id=%1&appver=1.0&event=1";
    // An install id of "0" marks a fresh install, which is given a new id that is neither empty
    // nor "0".
    const Answer fresh = post(QStringLiteral("/api/newav"), QByteArray(report).replace("%1", "0"));
    QCOMPARE(fresh.status, 200);
    const QString id
        = fresh.object().value(QLatin1String("av")).toObject().value(QLatin1String("install_id")).toString();
    QVERIFY(!id.isEmpty() && id != QLatin1String("0"));
    const Answer again = post(QStringLiteral("/api/newav"), QByteArray(report).replace("%1", id.toUtf8()));
    QCOMPARE(again.object().value(QLatin1String("av")).toObject().value(QLatin1String("install_id")).toString(), id);
    // The escaped "&" and "=" stay inside the install_id value, so the site sees one id
    // "7&event=9" and no second event field.
    const Answer odd = post(QStringLiteral("/api/newav"), QByteArray(report).replace("%1", "7%26event%3D9"));
    QCOMPARE(odd.object().value(QLatin1String("av")).toObject().value(QLatin1String("install_id")).toString(),
        QStringLiteral("7&event=9"));
    // The logged form keeps the report's own event value "1".
    QCOMPARE(m_site.requestLog(QStringLiteral("newav"))
                 .last()
                 .value(QLatin1String("form"))
                 .toObject()
                 .value(QLatin1String("event"))
                 .toString(),
        QStringLiteral("1"));

    // Demo catalogue and key look-up, pointing at this same site.
    const QJsonArray demos
        = get(QStringLiteral("/panel/api/get_ios_demo")).object().value(QLatin1String("ios_demo_wp")).toArray();
    QVERIFY(demos.size() >= 2);
    QSet<QString> roots;
    for (const QJsonValue &value : demos) {
        const QJsonObject demo = value.toObject();
        QVERIFY(demo.value(QLatin1String("pic")).toString().startsWith(m_site.baseUrl()));
        // Each demo's e-mail and key are percent-encoded as form values and sent to the look-up.
        const QByteArray body = "email=" + QUrl::toPercentEncoding(demo.value(QLatin1String("email")).toString())
            + "&app_key=" + QUrl::toPercentEncoding(demo.value(QLatin1String("key")).toString());
        const QJsonObject found = post(QStringLiteral("/panel/api/geturl"), body).object();
        // A successful look-up has an empty or missing error; both compare equal to an empty text.
        QCOMPARE(found.value(QLatin1String("error")).toString(), QString());
        const QString root = found.value(QLatin1String("url")).toString();
        // The root ends with "/", so joining it with "/?setting" makes a doubled slash, as the
        // application's joining does.
        QVERIFY2(
            root.startsWith(m_site.baseUrl() + QLatin1Char('/')) && root.endsWith(QLatin1Char('/')), qPrintable(root));
        roots.insert(root);
        // The application builds root + "/?setting": a doubled slash.
        const Answer settings = fetch("GET", root + QStringLiteral("/?setting"));
        QCOMPARE(settings.status, 200);
        QVERIFY(settings.object().value(QLatin1String("app_set")).isArray());
    }
    // Each demo resolves to its own root.
    QCOMPARE(roots.size(), demos.size());
    // An unknown e-mail and key get an empty URL and an error message.
    const QJsonObject refused
        = post(QStringLiteral("/panel/api/geturl"), "email=nobody%40example.com&app_key=0").object();
    QCOMPARE(refused.value(QLatin1String("url")).toString(), QString());
    QVERIFY(!refused.value(QLatin1String("error")).toString().isEmpty());
}

void TestSampleSite::uploadKeepsThePictureIntact()
{
    // Looks through pictures 1 to 49 for the first whose Base64 text holds "+", the character form
    // decoding turns into a space.
    QByteArray picture, base64;
    for (int n = 1; n < 50 && !base64.contains('+'); ++n) {
        picture = get(QStringLiteral("/pics/%1-40x30.png").arg(n)).body;
        base64 = picture.toBase64();
    }
    QVERIFY2(base64.contains('+'), "a picture whose Base64 text holds \"+\"");

    // The "in" field is percent-encoded, so the "+" signs in the Base64 text reach the site.
    const QByteArray body
        = "in=" + QUrl::toPercentEncoding(QStringLiteral("{\"base\":\"%1\"}").arg(QString::fromLatin1(base64)));
    const QJsonObject stored = post(QStringLiteral("//?zolvex_upload_base64"), body).object();
    QCOMPARE(stored.value(QLatin1String("status")).toBool(), true);
    const QString url = stored.value(QLatin1String("url")).toString();
    QVERIFY(url.startsWith(m_site.baseUrl() + QLatin1String("/uploads/")));
    // The stored copy must be byte for byte the picture that was sent.
    QCOMPARE(fetch("GET", url).body, picture);

    // Sent without escaping, the form decoding turns "+" into spaces and the picture is refused.
    const QJsonObject broken
        = post(QStringLiteral("//?zolvex_upload_base64"), "in={\"base\":\"" + base64 + "\"}").object();
    QCOMPARE(broken.value(QLatin1String("status")).toBool(), false);
    QVERIFY(!broken.value(QLatin1String("msg")).toString().isEmpty());
}

// Map tiles in the z/x/y scheme: 256-pixel PNGs inside the world, the same
// tile always alike and its neighbour different; 404 outside.
void TestSampleSite::mapTiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // At zoom 0 the world is one tile, 0/0/0.
    QTest::newRow("world") << "/tiles/0/0/0.png" << 200;
    // At zoom 15 there are 32768 tiles on each axis, so x 21061 and y 12943 lie inside the world.
    QTest::newRow("zoom 15, Tehran") << "/tiles/15/21061/12943.png" << 200;
    // At zoom 1 the columns are 0 and 1, so x 2 lies outside.
    QTest::newRow("x outside zoom 1") << "/tiles/1/2/0.png" << 404;
    // At zoom 3 the rows are 0 to 7, so y 8 lies outside.
    QTest::newRow("y outside zoom 3") << "/tiles/3/0/8.png" << 404;
    // Zoom 20 is refused even for tile 0/0.
    QTest::newRow("zoom 20") << "/tiles/20/0/0.png" << 404;
    QTest::newRow("not a number") << "/tiles/1/a/0.png" << 404;
}

void TestSampleSite::mapTiles()
{
    QFETCH(QString, path);
    const Answer answer = get(path);
    // Compares the status with the row's "status" column; the remaining checks apply only to tiles
    // that exist.
    QTEST(answer.status, "status");
    if (answer.status != 200)
        return;
    QCOMPARE(answer.contentType, QByteArray("image/png"));
    const QImage tile = QImage::fromData(answer.body, "PNG");
    QCOMPARE(tile.size(), QSize(256, 256));
    // Asking again gives the same bytes.
    QCOMPARE(get(path).body, answer.body);
    QString neighbour = path;
    // Sets y to 1, e.g. "/tiles/15/21061/12943.png" becomes "/tiles/15/21061/1.png".
    neighbour.replace(QRegularExpression(QStringLiteral("/(\\d+)\\.png$")), QStringLiteral("/1.png"));
    // Skipped when y already was 1 and for the world tile, whose neighbour 0/0/1 lies outside the
    // world.
    if (neighbour != path && path != QLatin1String("/tiles/0/0/0.png"))
        QVERIFY(get(neighbour).body != answer.body);
}

void TestSampleSite::everyReferencedUrlResolves()
{
    const QString base = m_site.baseUrl();
    QSet<QString> urls;
    // URLs are gathered from every kind of content the application reads: settings, menu items,
    // demos, posts and the three pages.
    collectUrls(QString::fromUtf8(get(QStringLiteral("//?setting")).body), base, urls);
    collectUrls(QString::fromUtf8(get(QStringLiteral("//?appost")).body), base, urls);
    collectUrls(QString::fromUtf8(get(QStringLiteral("/panel/api/get_ios_demo")).body), base, urls);
    // The post list is written back out as JSON text so that the same pattern finds the URLs
    // inside it.
    collectUrls(QString::fromUtf8(QJsonDocument(postList({ { QStringLiteral("count"), 100 } })).toJson()), base, urls);
    for (const char *page : { "about", "contact", "thanks" })
        collectUrls(QString::fromUtf8(get(QStringLiteral("/page/") + QLatin1String(page)).body), base, urls);
    // More than a hundred distinct URLs must be found, so a break in the gathering cannot pass
    // unseen.
    QVERIFY(urls.size() > 100);

    QSet<QString> pictureSizes;
    for (const QString &url : urls) {
        const Answer answer = fetch("GET", url);
        // The failing URL is the failure message.
        QVERIFY2(answer.status == 200 && !answer.body.isEmpty(), qPrintable(url));
        if (url.contains(QLatin1String("/pics/"))) {
            QCOMPARE(answer.contentType, QByteArray("image/png"));
            const QImage image = QImage::fromData(answer.body, "PNG");
            QVERIFY2(!image.isNull(), qPrintable(url));
            // Each picture's pixel size is recorded as text such as "40x30".
            pictureSizes.insert(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
        }
    }
    // The referenced pictures must come in at least five different sizes.
    QVERIFY(pictureSizes.size() >= 5);

    const QImage plain = QImage::fromData(get(QStringLiteral("/pics/7.png")).body, "PNG");
    const QImage other = QImage::fromData(get(QStringLiteral("/pics/8.png")).body, "PNG");
    QVERIFY(!plain.isNull() && !other.isNull());
    // Pictures 7 and 8 must differ in size and in colour at pixel (2, 2).
    QVERIFY(plain.size() != other.size() && plain.pixel(2, 2) != other.pixel(2, 2));
    // A requested width of 2001 is refused with 404.
    QCOMPARE(get(QStringLiteral("/pics/7-2001x10.png")).status, 404);
}

void TestSampleSite::switchesProduceTheirFailures_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("mode");
    // The status the switch answers with; only the "error" mode shows it in these rows.
    QTest::addColumn<int>("status"); // of the switch
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("expectedStatus"); // 0: no answer at all
    // "html" means an HTML error page; "broken" a non-empty body that is not JSON; "json" one that
    // is; "FFFE" exactly those two bytes.
    QTest::addColumn<QString>("expectedBody"); // "html", "empty", "broken", "json", "FFFE"

    const QString postGet = QStringLiteral("//wp-json/zolvex/api/v1/post/get");
    // The error mode answers with the switch's status and an HTML page, on GET and on POST alike,
    // even with a 2xx status such as 201.
    QTest::newRow("GET error page") << "setting"
                                    << "error" << 500 << 0 << QByteArray("GET") << "//?setting" << 500 << "html";
    QTest::newRow("POST error 201") << "post/get"
                                    << "error" << 201 << 0 << QByteArray("POST") << postGet << 201 << "html";
    QTest::newRow("POST 404") << "post/like"
                              << "error" << 404 << 0 << QByteArray("POST") << "//wp-json/zolvex/api/v1/post/like" << 404
                              << "html";
    // "drop" closes the connection without an answer, so the status is 0 and the body empty.
    QTest::newRow("GET dropped") << "appost"
                                 << "drop" << 500 << 0 << QByteArray("GET") << "//?appost" << 0 << "empty";
    QTest::newRow("POST dropped") << "post/get"
                                  << "drop" << 500 << 0 << QByteArray("POST") << postGet << 0 << "empty";
    // "empty" answers 200 with no body.
    QTest::newRow("empty body") << "cats"
                                << "empty" << 500 << 0 << QByteArray("GET") << "//?cats" << 200 << "empty";
    QTest::newRow("broken JSON") << "cats"
                                 << "badjson" << 500 << 0 << QByteArray("GET") << "//?cats" << 200 << "broken";
    QTest::newRow("broken JSON on POST") << "post/get"
                                         << "badjson" << 500 << 0 << QByteArray("POST") << postGet << 200 << "broken";
    // "binary" answers 200 with the two bytes FF FE, which are not valid UTF-8.
    QTest::newRow("not UTF-8") << "setting"
                               << "binary" << 500 << 0 << QByteArray("GET") << "//?setting" << 200 << "FFFE";
    // "delay" waits 600 ms and then answers normally with valid JSON.
    QTest::newRow("delay") << "cats"
                           << "delay" << 500 << 600 << QByteArray("GET") << "//?cats" << 200 << "json";
    QTest::newRow("install report error") << "newav"
                                          << "error" << 500 << 0 << QByteArray("POST") << "/api/newav" << 500 << "html";
    // Switches reach the picture route as well as the API routes.
    QTest::newRow("pictures dropped") << "pics"
                                      << "drop" << 500 << 0 << QByteArray("GET") << "/pics/3.png" << 0 << "empty";
}

void TestSampleSite::switchesProduceTheirFailures()
{
    QFETCH(QString, route);
    QFETCH(QString, mode);
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(QByteArray, method);
    QFETCH(QString, tail);
    QFETCH(int, expectedStatus);
    QFETCH(QString, expectedBody);

    // setSwitch returns false for a route or mode the site does not know.
    QVERIFY(m_site.setSwitch(route, mode, status, delayMs));
    // The "in" body is sent only when the method is POST.
    const Answer answer = fetch(method, m_site.baseUrl() + tail, "in=" + inValue({}));
    QCOMPARE(answer.status, expectedStatus);
    // A dropped connection must show as a network error as well as status 0.
    if (expectedStatus == 0)
        QVERIFY(answer.error != QNetworkReply::NoError);
    if (expectedBody == QLatin1String("html"))
        QVERIFY(answer.body.startsWith("<!DOCTYPE html>") && answer.contentType.startsWith("text/html"));
    else if (expectedBody == QLatin1String("empty"))
        QVERIFY(answer.body.isEmpty());
    else if (expectedBody == QLatin1String("FFFE"))
        QCOMPARE(answer.body, QByteArray("\xFF\xFE"));
    else {
        // Reached for "broken" and "json": the body must not be empty, and it parses only in the
        // "json" case.
        QJsonParseError error {};
        QJsonDocument::fromJson(answer.body, &error);
        QVERIFY(!answer.body.isEmpty());
        QCOMPARE(error.error == QJsonParseError::NoError, expectedBody == QLatin1String("json"));
    }
    // Allows 50 ms for timer resolution, so a 600 ms delay passes from 550 ms on.
    if (delayMs > 0)
        QVERIFY(answer.elapsedMs >= delayMs - 50);
    // The log entry of the switched request names the mode that applied to it.
    QCOMPARE(m_site.requestLog(route).value(0).value(QLatin1String("switch")).toString(), mode);

    // The same route answers normally once the switch is off.
    QVERIFY(m_site.setSwitch(route, QStringLiteral("off")));
    QCOMPARE(fetch(method, m_site.baseUrl() + tail, "in=" + inValue({})).status, 200);
}

void TestSampleSite::switchOptions()
{
    // "*" reaches every route; a route's own switch wins over it.
    QVERIFY(m_site.setSwitch(QStringLiteral("*"), QStringLiteral("error"), 503));
    // The route's own switch overrides the "*" one for this route.
    QVERIFY(m_site.setSwitch(QStringLiteral("cats"), QStringLiteral("empty")));
    QCOMPARE(get(QStringLiteral("/pics/1.png")).status, 503);
    QCOMPARE(get(QStringLiteral("/panel/api/get_ios_demo")).status, 503);
    const Answer cats = get(QStringLiteral("//?cats"));
    QCOMPARE(cats.status, 200);
    QVERIFY(cats.body.isEmpty());
    // Turning "*" off leaves no switch on these routes, so both answer normally again.
    QVERIFY(m_site.setSwitch(QStringLiteral("*"), QStringLiteral("off")));
    QCOMPARE(get(QStringLiteral("//?cats")).status, 200);
    QCOMPARE(get(QStringLiteral("/pics/1.png")).status, 200);

    // "times" ends a switch by itself; "match" picks requests by their target or "in".
    QVERIFY(m_site.setSwitch({ { QStringLiteral("route"), QStringLiteral("setting") },
        { QStringLiteral("mode"), QStringLiteral("error") }, { QStringLiteral("times"), 1 } }));
    QCOMPARE(get(QStringLiteral("//?setting")).status, 500);
    QCOMPARE(get(QStringLiteral("//?setting")).status, 200);
    // "match" looks for this text in the indented "in" text, so "page": 1 matches while "page": 0
    // does not.
    QVERIFY(m_site.setSwitch(
        { { QStringLiteral("route"), QStringLiteral("post/get") }, { QStringLiteral("mode"), QStringLiteral("error") },
            { QStringLiteral("match"), QStringLiteral("\"page\": 1") } }));
    const QString postGet = QStringLiteral("//wp-json/zolvex/api/v1/post/get");
    QCOMPARE(post(postGet, "in=" + inValue({ { QStringLiteral("page"), 0 } })).status, 200);
    QCOMPARE(post(postGet, "in=" + inValue({ { QStringLiteral("page"), 1 } })).status, 500);

    // Bad switches are refused; reset turns every switch off.
    QVERIFY(!m_site.setSwitch(QStringLiteral("no-such-route"), QStringLiteral("error")));
    QVERIFY(!m_site.setSwitch(QStringLiteral("cats"), QStringLiteral("explode")));
    // Reset also clears the "match" switch set above, so the page 1 request succeeds.
    m_site.reset();
    QCOMPARE(post(postGet, "in=" + inValue({ { QStringLiteral("page"), 1 } })).status, 200);
}

void TestSampleSite::requestLogRecordsRequests()
{
    // Gets the session cookie first, so the logged POST carries one; the log is cleared after it.
    QCOMPARE(get(QStringLiteral("//?setting")).status, 200); // the session cookie
    m_site.clearLog();
    // Sent on a plain socket so the site sees the doubled slash as written.
    QCOMPARE(rawGet(m_site.port(), "//?setting"), 200);
    const QJsonObject filter { { QStringLiteral("filter"),
                                   QJsonObject { { QStringLiteral("search"), QStringLiteral("سفر") } } },
        { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 15 } };
    QCOMPARE(post(QStringLiteral("//wp-json/zolvex/api/v1/post/get"), "in=" + inValue(filter)).status, 200);
    // An unknown path is logged too, with its 404.
    QCOMPARE(rawGet(m_site.port(), "//no/such/page"), 404);
    m_site.setSwitch(QStringLiteral("cats"), QStringLiteral("empty")); // control requests are not logged

    const QList<QJsonObject> log = m_site.requestLog();
    // Three entries: the raw GET, the POST and the raw 404; the switch request is left out.
    QCOMPARE(log.size(), 3);

    const QJsonObject setting = log.at(0);
    QCOMPARE(setting.value(QLatin1String("method")).toString(), QStringLiteral("GET"));
    QCOMPARE(setting.value(QLatin1String("target")).toString(), QStringLiteral("//?setting"));
    // The logged path keeps the doubled slash, since the raw socket sent it as is.
    QCOMPARE(setting.value(QLatin1String("path")).toString(), QStringLiteral("//"));
    QCOMPARE(setting.value(QLatin1String("route")).toString(), QStringLiteral("setting"));
    // A bare query key is logged with an empty value.
    QCOMPARE(
        setting.value(QLatin1String("query")).toObject(), (QJsonObject { { QStringLiteral("setting"), QString() } }));
    // A request without an "in" field has no "in" entry.
    QVERIFY(!setting.contains(QLatin1String("in")));

    const QJsonObject list = log.at(1);
    QCOMPARE(list.value(QLatin1String("method")).toString(), QStringLiteral("POST"));
    // The network manager sent this target with a single leading slash, unlike the raw socket.
    QCOMPARE(list.value(QLatin1String("target")).toString(), QStringLiteral("/wp-json/zolvex/api/v1/post/get"));
    QCOMPARE(list.value(QLatin1String("route")).toString(), QStringLiteral("post/get"));
    QCOMPARE(list.value(QLatin1String("in")).toObject(), filter);
    // in_text is exactly the indented JSON text before percent-encoding.
    QCOMPARE(list.value(QLatin1String("in_text")).toString(),
        QString::fromUtf8(QJsonDocument(filter).toJson(QJsonDocument::Indented)));
    // body is the raw form text as sent, still percent-encoded.
    QCOMPARE(list.value(QLatin1String("body")).toString(), QString::fromLatin1("in=" + inValue(filter)));
    QCOMPARE(list.value(QLatin1String("form")).toObject().keys(), QStringList { QStringLiteral("in") });
    const QJsonObject headers = list.value(QLatin1String("headers")).toObject();
    QVERIFY(headers.value(QLatin1String("Content-Type"))
                .toString()
                .startsWith(QLatin1String("application/x-www-form-urlencoded")));
    // The POST carries the session cookie from the manager's jar; the raw socket sends none.
    QVERIFY(headers.value(QLatin1String("Cookie")).toString().startsWith(QLatin1String("sample_session=")));
    QCOMPARE(headers.value(QLatin1String("Host")).toString(), QStringLiteral("127.0.0.1:%1").arg(m_site.port()));
    // seq grows with each logged request, so entries can be ordered by it.
    QVERIFY(log.at(0).value(QLatin1String("seq")).toInt() < list.value(QLatin1String("seq")).toInt());

    // An unknown path is logged with an empty route.
    QCOMPARE(log.at(2).value(QLatin1String("route")).toString(), QString());
    QCOMPARE(log.at(2).value(QLatin1String("target")).toString(), QStringLiteral("//no/such/page"));

    m_site.clearLog();
    QVERIFY(m_site.requestLog().isEmpty());
}

void TestSampleSite::closedPortRefuses()
{
    // A port with nothing listening on it, other than the running site's own.
    const int port = SampleSite::freeClosedPort();
    QVERIFY(port > 0 && port != m_site.port());
    const Answer answer = fetch("GET", QStringLiteral("http://127.0.0.1:%1//?setting").arg(port));
    // Nothing answers, so there is no HTTP status and the error is a refused connection.
    QCOMPARE(answer.status, 0);
    QCOMPARE(answer.error, QNetworkReply::ConnectionRefusedError);
}

void TestSampleSite::rangesAnswerPartialContent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    // "{last}" stands for the last byte index and "{size-10}" for the length minus ten.
    QTest::addColumn<QByteArray>("contentRange"); // "" when none; "*" stands for the whole length
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length"); // -1: to the end
    // An open range from byte 100 runs to the end of the file.
    QTest::newRow("from an offset") << "/media/1.wav" << QByteArray("bytes=100-") << 206
                                    << QByteArray("bytes 100-{last}/{size}") << qint64(100) << qint64(-1);
    QTest::newRow("closed range") << "/media/1.wav" << QByteArray("bytes=0-9") << 206 << QByteArray("bytes 0-9/{size}")
                                  << qint64(0) << qint64(10);
    // A suffix range asks for the last ten bytes; the offset -10 counts from the end.
    QTest::newRow("last bytes") << "/media/1.wav" << QByteArray("bytes=-10") << 206
                                << QByteArray("bytes {size-10}-{last}/{size}") << qint64(-10) << qint64(10);
    QTest::newRow("past the end") << "/media/1.wav" << QByteArray("bytes=999999-") << 416
                                  << QByteArray("bytes */{size}") << qint64(0) << qint64(0);
    // At /media/2.bin a start at 1048576 is served while one at 2097152 is refused, so the file is
    // longer than 1048576 bytes and no longer than 2097152.
    QTest::newRow("made while sent") << "/media/2.bin" << QByteArray("bytes=1048576-") << 206
                                     << QByteArray("bytes 1048576-{last}/{size}") << qint64(1048576) << qint64(-1);
    QTest::newRow("made while sent, past the end") << "/media/2.bin" << QByteArray("bytes=2097152-") << 416
                                                   << QByteArray("bytes */{size}") << qint64(0) << qint64(0);
    // Without a Range header the whole file comes back as 200 with no Content-Range.
    QTest::newRow("no range") << "/media/1.wav" << QByteArray() << 200 << QByteArray() << qint64(0) << qint64(-1);
}

// A range request is answered as HTTP asks (players seek with them).
void TestSampleSite::rangesAnswerPartialContent()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    // The whole file is fetched first; its length fills the Content-Range placeholders and the
    // expected slice.
    const QByteArray whole = get(path).body;
    QVERIFY(!whole.isEmpty());

    QNetworkRequest request(QUrl(m_site.baseUrl() + path));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = m_network->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Unlike fetch, a reply not finished within twenty seconds fails the test here.
    QVERIFY(reply->isFinished() || finished.wait(20000));
    const int got = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QByteArray gotRange = reply->rawHeader("Content-Range");
    reply->deleteLater();

    QCOMPARE(got, status);
    const qint64 size = whole.size();
    // With a 5000-byte file, "bytes {size-10}-{last}/{size}" becomes "bytes 4990-4999/5000".
    contentRange.replace("{size-10}", QByteArray::number(size - 10))
        .replace("{last}", QByteArray::number(size - 1))
        .replace("{size}", QByteArray::number(size));
    QCOMPARE(gotRange, contentRange);
    // A refused range must carry no body.
    if (status == 416) {
        QVERIFY(body.isEmpty());
        return;
    }
    // A suffix offset counts back from the end: -10 with 5000 bytes gives 4990.
    if (offset < 0)
        offset += size;
    // mid with a length of -1 takes everything to the end.
    QCOMPARE(body, whole.mid(offset, length));
}

// Creates the application object and runs every private slot as a test, with init before each one.
QTEST_MAIN(TestSampleSite)
#include "tst_samplesite.moc"

// A reader who registered through the site can buy, named by log-in name or
// e-mail, like the readers of the data files; the reset forgets both.
void TestSampleSite::shopServesRegisteredReaders()
{
    const QString login = QStringLiteral("نیلوفر");
    // Before registering, the shop does not know the reader.
    QVERIFY(!shopInfo(login).value(QLatin1String("success")).toBool());
    // Registers with a login, a password and an e-mail in mixed case.
    const QJsonObject registered = post(QStringLiteral("/zolvex/register"),
        "in="
            + inValue({ { QStringLiteral("user_login"), login }, { QStringLiteral("user_pass"), QStringLiteral("x1") },
                { QStringLiteral("user_email"), QStringLiteral("Niloofar@Example.org") } }))
                                       .object();
    // The registration answer nests its status inside "result".
    QCOMPARE(registered.value(QLatin1String("result")).toObject().value(QLatin1String("status")), QJsonValue(true));

    // A newly registered reader has zero paid days and no orders.
    const QJsonObject fresh = shopInfo(login);
    QCOMPARE(fresh.value(QLatin1String("success")), QJsonValue(true));
    QCOMPARE(fresh.value(QLatin1String("data")).toObject().value(QLatin1String("vip_time")).toInt(), 0);
    QVERIFY(fresh.value(QLatin1String("data")).toObject().value(QLatin1String("orders")).toArray().isEmpty());

    QVERIFY(buyPlan(login, QStringLiteral("plan-30")));
    // The second purchase names the reader by e-mail in a different case than at registration.
    QVERIFY(buyPlan(QStringLiteral("niloofar@example.org"), QStringLiteral("365")));
    // The look-up uses yet another case of the e-mail and must find the same reader, whose two
    // plans add up to 395 days and two orders.
    const QJsonObject bought = shopInfo(QStringLiteral("NILOOFAR@example.org")).value(QLatin1String("data")).toObject();
    QCOMPARE(bought.value(QLatin1String("vip_time")).toInt(), 395);
    QCOMPARE(bought.value(QLatin1String("orders")).toArray().size(), 2);
    // The readers of the data files are served as before.
    QCOMPARE(shopInfo(QStringLiteral("ali")).value(QLatin1String("data")).toObject().value(QLatin1String("vip_time")),
        QJsonValue(12));

    // After reset the registration is gone, so look-up and purchase both fail.
    m_site.reset();
    QVERIFY(!shopInfo(login).value(QLatin1String("success")).toBool());
    QVERIFY(!buyPlan(login, QStringLiteral("plan-30")));
}

// Plans whose ids are numbers a double does not hold exactly, or texts that
// look like numbers: each is bought by the text that the setting reply
// carries, and by no other spelling of the same number.
void TestSampleSite::planIdsMatchByTheirJsonText()
{
    // The data files are copied into a temporary directory so that the edited shop file stays out
    // of the shared data.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir source(QStringLiteral(SAMPLE_SITE_DATA));
    for (const QString &name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), dir.filePath(name)));
    // Source texts of the plans' "uniqid", with the days each plan gives.
    const QList<std::pair<QByteArray, int>> plans { { "123456789012345678901234567890", 7 }, { "1.5", 11 },
        { "\"0012\"", 13 }, { "-40", 17 } };
    QByteArray list;
    // Writes each plan as a JSON object, e.g. {"time": 7, "price": 1000, "uniqid": -40}, joined by
    // commas.
    for (const auto &[id, days] : plans)
        list += QByteArray(list.isEmpty() ? "" : ",") + "{\"time\": " + QByteArray::number(days)
            + ", \"price\": 1000, \"uniqid\": " + id + "}";
    QFile shop(dir.filePath(QStringLiteral("shop.json")));
    QVERIFY(shop.open(QIODevice::ReadWrite));
    QByteArray text = shop.readAll();
    // The plan list must appear in the file with exactly this spacing.
    const qsizetype start = text.indexOf("\"vip_plans\": [");
    QVERIFY(start > 0);
    // The first "]" after the key ends the old list, which is replaced as a whole, so the old
    // plans must hold no array of their own.
    const qsizetype end = text.indexOf(']', start);
    text.replace(start, end + 1 - start, "\"vip_plans\": [" + list + "]");
    // The file is truncated before writing, so no tail of the longer old text remains.
    QVERIFY(shop.resize(0) && shop.write(text) == text.size());
    shop.close();

    // A second site on the edited copy, with its own port and base address.
    SampleSite site(dir.path());
    QVERIFY(site.start());
    const QString base = site.baseUrl();
    // This lambda hides the member fetch and sends GETs to the second site.
    auto fetch = [this, &base](const QString &tail) { return this->fetch("GET", base + tail); };
    // The uniqid texts as the setting reply writes them.
    const QString served = QString::fromUtf8(fetch(QStringLiteral("/zolvex/meta_sale_setting")).body);
    // Captures the text after "uniqid": either a quoted string or bare text up to a comma, brace
    // or bracket, with no space after the colon.
    static const QRegularExpression uniqid(QStringLiteral(R"("uniqid":("[^"]*"|[^,}\]]+))"));
    QStringList ids;
    for (auto it = uniqid.globalMatch(served); it.hasNext();) {
        const QString raw = it.next().captured(1);
        // Quotes are stripped, so "\"0012\"" gives 0012 while the numbers stay as written.
        ids.append(raw.startsWith(u'"') ? raw.mid(1, raw.size() - 2) : raw);
    }
    QCOMPARE(ids.size(), plans.size());

    // Success is judged by the page text only, without the status.
    auto pay = [&](const QString &planId) {
        const QJsonObject in { { QStringLiteral("gateway"), QStringLiteral("zarinpal") },
            { QStringLiteral("username"), QStringLiteral("maryam") },
            { QStringLiteral("type"), QStringLiteral("subscript") }, { QStringLiteral("subscript_id"), planId } };
        return QString::fromUtf8(
            fetch(QStringLiteral("/zolvex/meta_sale_pay?in=") + QString::fromLatin1(inValue(in))).body)
            .contains(QStringLiteral("پرداخت با موفقیت انجام شد"));
    };
    // Other spellings of the same numbers are not the plans' names.
    for (const QString &other : { QStringLiteral("1.50"), QStringLiteral("12"), QStringLiteral("-40.0") })
        QVERIFY2(ids.contains(other) || !pay(other), qPrintable(other));
    // The days of all four plans add up to 7 + 11 + 13 + 17 = 48, whatever order the ids are
    // served in.
    int days = 0;
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY2(pay(ids.at(i)), qPrintable(ids.at(i)));
        days += plans.at(i).second;
    }
    // Calls the member fetch explicitly because the local lambda hides it, and sends a POST to the
    // second site.
    const Answer info = this->fetch("POST", base + QStringLiteral("/zolvex/meta_sale_uinfo"),
        "in=" + inValue({ { QStringLiteral("username"), QStringLiteral("maryam") } }));
    // Every plan must have been bought once: 48 days and four orders.
    QCOMPARE(info.object().value(QLatin1String("data")).toObject().value(QLatin1String("vip_time")).toInt(), days);
    QCOMPARE(info.object().value(QLatin1String("data")).toObject().value(QLatin1String("orders")).toArray().size(),
        plans.size());
    // The second site is stopped here, before the temporary directory is removed.
    site.stop();
}
