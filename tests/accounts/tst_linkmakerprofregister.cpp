/*
 * Checks LinkMakerProfRegister's URLs and request texts against the site root set once in
 * initTestCase. The route URLs are compared as exact strings. Texts that carry typed values are
 * decoded again the way the site reads them (formFields, then inText, then inObject), so each test
 * compares values rather than escaping details. The Base64 web-login key, the register, edit and
 * members bodies, and the demo-build path through the stored "base_url" are also covered. The
 * Bundle info values are reset after the demo test and again at the end, so TEST_MODE cannot stay
 * on.
 */
#include "accounts/LinkMakerProfRegister.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "platform/store/Bundle.h"
#include "support/TestEnvironment.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace
{

// The root is set without a trailing slash, but this ends in one and every route adds its own
// leading slash, so each expected URL holds "//" after the host.
const QString Base = QStringLiteral("https://s.example/");

// Decodes a form or a query as the site does: fields split on "&", the first
// "=" splits name and value, "+" is a space, "%XX" a byte.
QMap<QString, QString> formFields(const QString &form)
{
    // A field without "=" gets an empty value, and a repeated name keeps its last value because
    // insert overwrites.
    QMap<QString, QString> fields;
    for (const QString &part : form.split(u'&')) {
        const qsizetype eq = part.indexOf(u'=');
        QByteArray name = (eq < 0 ? part : part.left(eq)).toUtf8();
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1).toUtf8();
        // The "+" is turned into a space before the percent-decoding, so "%2B" still comes back as
        // "+". For example, "a+b=%2B&c" gives {"a b": "+", "c": ""}.
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

QString queryOf(const QString &url)
{
    // When there is no "?", indexOf returns -1 and mid(0) returns the whole text, so a bare form
    // body passes through unchanged.
    return url.mid(url.indexOf(u'?') + 1);
}

// The decoded "in" text of a POST body or of a GET URL's query, and its JSON.
QString inText(const QString &form)
{
    // A missing "in" field gives an empty text.
    return formFields(form).value(QStringLiteral("in"));
}

QJsonObject inObject(const QString &form)
{
    return ParseData().toDic(inText(form)).toObject();
}

// Every character is one that may stand bare in a URL.
bool onlyUrlCharacters(const QString &text)
{
    // Only URL-safe ASCII and escapes with uppercase hex match. A raw space, a quote, non-ASCII
    // text, a lowercase escape or a lone "%" all fail.
    static const QRegularExpression re(QStringLiteral("^(?:[A-Za-z0-9\\-_.!~*'();/?:@&=+$,]|%[0-9A-F]{2})*$"));
    return re.match(text).hasMatch();
}

} // namespace

class TestLinkMakerProfRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        m_env.setSiteRoot(QStringLiteral("https://s.example"));
    }

    // This repeats the reset in demoBuildUsesStoredSite, which that test skips if one of its
    // checks fails.
    void cleanupTestCase() { Bundle::resetInfoValues(); }

    void fixedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // The rows are computed here, from one instance, before fixedUrls runs. The test function
        // only compares the strings.
        const LinkMakerProfRegister l;
        QTest::newRow("register form") << l.getRegisterFrom() << Base + QStringLiteral("/zolvex/get_register_form");
        QTest::newRow("sms") << l.getSMSURL() << Base + QStringLiteral("/zolvex/register_sms");
        QTest::newRow("register") << l.getRegisterURL() << Base + QStringLiteral("/zolvex/register");
        QTest::newRow("edit") << l.getEditURL() << Base + QStringLiteral("/zolvex/user_edit");
        // The login route is expected with three slashes after the host, one more than the other
        // routes.
        QTest::newRow("login (tripled slash)")
            << l.getLoginURL() << Base + QStringLiteral("//zolvex/login_register_form");
        QTest::newRow("logout page") << l.getLogoutWebView() << Base + QStringLiteral("/?zolvex_logout_web_view");
        QTest::newRow("members") << l.getUsersURL() << Base + QStringLiteral("/?zolvex_filter_user");
    }

    void fixedUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    // Plain values give exactly the site's texts.
    void plainValues()
    {
        const LinkMakerProfRegister l;
        // Braces, quotes, colons and commas are all percent-escaped, and the letters and digits
        // stay bare.
        QCOMPARE(l.getLoginParms(QStringLiteral("ali"), QStringLiteral("123")),
            QStringLiteral("in=%7B%22user_name%22%3A%22ali%22%2C%22password%22%3A%22123%22%7D"));
        QCOMPARE(inText(l.getSMSParm(QStringLiteral("09120000000"))), QStringLiteral("{\"mobile\":\"09120000000\"}"));
        QCOMPARE(l.getForgetURLEmail(QStringLiteral("ali")),
            Base + QStringLiteral("/?zaff_forget&in=%7B%22user_name%22%3A%22ali%22%7D"));
        QCOMPARE(l.getForgetURLSMS(QStringLiteral("ali")),
            Base + QStringLiteral("/zolvex/generate_password?in=%7B%22username%22%3A%22ali%22%7D"));
        // {"username":"ali","password":"123"} in Base64, its "=" escaped.
        QCOMPARE(l.getLoginWebView(QStringLiteral("ali"), QStringLiteral("123")),
            Base
                + QStringLiteral("/?zolvex_login_web_view&api_key=eyV9f2HtvnUjCPD6BdRmnKLiGaMjc4I4i1PpYrpoFUMvLc5%3D"));
    }

    // Whatever a reader types reaches the site as typed, in every request
    // that carries a user name or a password.
    void typedValuesArriveIntact_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::newRow("double quote") << QStringLiteral("a\"b") << QStringLiteral("p\"q");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("\\");
        QTest::newRow("ampersand and in=") << QStringLiteral("a&in=x") << QStringLiteral("p&q");
        QTest::newRow("plus and percent") << QStringLiteral("a+b") << QStringLiteral("100%+1 %41");
        QTest::newRow("persian") << QStringLiteral("علی رضایی") << QStringLiteral("رمز۱۲۳");
        QTest::newRow("injection") << QStringLiteral("x\",\"password\":\"y") << QStringLiteral("z");
        QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\t");
    }

    void typedValuesArriveIntact()
    {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        const LinkMakerProfRegister l;

        // The size of 2, together with the exact values, shows that the "injection" row's quotes
        // stay inside the user name and do not add or replace a "password" key.
        const QJsonObject login = inObject(l.getLoginParms(user, pass));
        QCOMPARE(login.size(), 2);
        QCOMPARE(login.value(QStringLiteral("user_name")).toString(), user);
        QCOMPARE(login.value(QStringLiteral("password")).toString(), pass);

        // Each GET URL must be fully escaped and must also decode back to the same object.
        const QString sms = l.getForgetURLSMS(user);
        QVERIFY(onlyUrlCharacters(sms));
        QCOMPARE(inObject(queryOf(sms)), QJsonObject({ { QStringLiteral("username"), user } }));

        const QString email = l.getForgetURLEmail(user);
        QVERIFY(onlyUrlCharacters(email));
        QVERIFY(email.startsWith(Base + QStringLiteral("/?zaff_forget&in=")));
        QCOMPARE(inObject(queryOf(email)), QJsonObject({ { QStringLiteral("user_name"), user } }));

        // The new password is the old one with "2" appended, so the two values differ in every
        // row.
        const QString change = l.getChangePass(user, pass, pass + QStringLiteral("2"));
        QVERIFY(onlyUrlCharacters(change));
        QVERIFY(change.startsWith(Base + QStringLiteral("/?zaff_changepass&in=%7B")));
        QCOMPARE(inObject(queryOf(change)),
            QJsonObject({ { QStringLiteral("user_name"), user }, { QStringLiteral("old_pass"), pass },
                { QStringLiteral("new_pass"), pass + QStringLiteral("2") } }));

        // getSMSParm puts whatever text it gets under "mobile", so the user text is reused here.
        QCOMPARE(inObject(l.getSMSParm(user)), QJsonObject({ { QStringLiteral("mobile"), user } }));

        const QString web = l.getLoginWebView(user, pass);
        QVERIFY(web.startsWith(Base + QStringLiteral("/?zolvex_login_web_view&api_key=")));
        QVERIFY(onlyUrlCharacters(web));
        const QString key = formFields(queryOf(web)).value(QStringLiteral("api_key"));
        // With AbortOnBase64DecodingErrors a key damaged in transit decodes to empty, and the
        // comparison below then fails instead of passing on partly decoded bytes.
        const QByteArray decoded = QByteArray::fromBase64(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QCOMPARE(ParseData().toDic(decoded).toObject(),
            QJsonObject({ { QStringLiteral("username"), user }, { QStringLiteral("password"), pass } }));
    }

    // A key whose Base64 holds "+" and "/" keeps them through the query.
    void webLoginKeyWithPlusAndSlash()
    {
        const QString url = LinkMakerProfRegister().getLoginWebView(QStringLiteral("?>"), QStringLiteral("~~~"));
        const QString raw
            = LinkMakerProfRegister::encodeStringTo64(QStringLiteral("{\"username\":\"?>\",\"password\":\"~~~\"}"));
        // This checks the premise, so the test cannot pass while the key has nothing to escape.
        QVERIFY(raw.contains(u'+') || raw.contains(u'/'));
        // formFields turns a bare "+" into a space, so this match holds only if the URL carries
        // the key's "+" percent-escaped.
        QCOMPARE(formFields(queryOf(url)).value(QStringLiteral("api_key")), raw);
    }

    void encodeStringTo64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("base64");
        // A null QString encodes to an empty result.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("f") << "f"
                           << "Zg==";
        QTest::newRow("fo") << "fo"
                            << "Zm8=";
        QTest::newRow("foo") << "foo"
                             << "Zm9v";
        QTest::newRow("persian") << QStringLiteral("رمز") << "2LHZhdiy";
        // QByteArray::toBase64 inserts no line breaks, so the 100 bytes give one unbroken
        // 136-character line.
        QTest::newRow("long, no line breaks")
            << QString(100, u'a') << QString::fromLatin1(QByteArray(100, 'a').toBase64());
    }

    void encodeStringTo64()
    {
        QFETCH(QString, text);
        QFETCH(QString, base64);
        QCOMPARE(LinkMakerProfRegister::encodeStringTo64(text), base64);
    }

    void registerAndEditBody()
    {
        const QJsonObject fields { { QStringLiteral("user_login"), QStringLiteral("رضا & co") },
            { QStringLiteral("user_pass"), QStringLiteral("a+b%") }, { QStringLiteral("ID"), 17 } };
        const QString body = LinkMakerProfRegister().getRegisterAndEditParms(fields);
        QVERIFY(body.startsWith(QStringLiteral("in=%7B")));
        // The "&" in "رضا & co" must arrive escaped, or the site would split the body into two
        // fields.
        QVERIFY(!body.contains(u'&'));
        // Comparing whole objects also checks that "ID" stays the number 17 rather than becoming
        // text.
        QCOMPARE(inObject(body), fields);
    }

    void membersBody_data()
    {
        QTest::addColumn<QJsonObject>("filter");
        QTest::addColumn<QJsonValue>("userMeta");
        // Without a filter, "user_meta" is sent as an empty string, not as an empty object.
        QTest::newRow("no filter") << QJsonObject() << QJsonValue(QString());
        const QJsonObject city { { QStringLiteral("city"), QStringLiteral("شیراز") } };
        QTest::newRow("a filter") << city << QJsonValue(city);
    }

    void membersBody()
    {
        QFETCH(QJsonObject, filter);
        QFETCH(QJsonValue, userMeta);
        const QJsonObject in = inObject(LinkMakerProfRegister().getUsersParm(filter, 2, 15));
        QCOMPARE(in.value(QStringLiteral("user_meta")), userMeta);
        QCOMPARE(in.value(QStringLiteral("page")), QJsonValue(2));
        QCOMPARE(in.value(QStringLiteral("count")), QJsonValue(15));
        // Exactly three keys are sent: the filter, the page and the count.
        QCOMPARE(in.size(), 3);
    }

    // In demo builds every account URL stands on the stored demo site.
    void demoBuildUsesStoredSite()
    {
        Bundle::setInfoValue(QStringLiteral("TEST_MODE"), true);
        // The stored base ends in a slash, and the login route's "//" follows it, which gives the
        // three slashes expected below.
        PrefSetting().WriteKey(QStringLiteral("base_url"), QStringLiteral("http://demo.example/site/x/"));
        const LinkMakerProfRegister l;
        QCOMPARE(l.getLoginURL(), QStringLiteral("http://demo.example/site/x///zolvex/login_register_form"));
        QVERIFY(l.getForgetURLEmail(QStringLiteral("a"))
                    .startsWith(QStringLiteral("http://demo.example/site/x//?zaff_forget&in=")));
        Bundle::resetInfoValues();
    }

private:
    // This environment is built without message bars, because these tests only compare strings.
    TestEnvironment m_env;
};

// These tests show no widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestLinkMakerProfRegister)
#include "tst_linkmakerprofregister.moc"
