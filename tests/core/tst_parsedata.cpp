/*
 * Checks ParseData in both directions: toDic turns bytes, text or a JSON value into an object or
 * array and gives an undefined value for anything else, and dic2Json writes an object or array
 * back as text. Each data-driven check pairs a _data method, which fills the rows, with the method
 * of the same name, which fetches them. The word "nothing" in a row stands for an undefined
 * result. The refusal checks record the log around a single dic2Json call, so the one logged line
 * they expect belongs to that call.
 */
#include "support/LogRecorder.h"

#include "core/ParseData.h"
#include "core/Values.h"
#include "platform/system/PlatformLog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

class TestParseData : public QObject
{
    Q_OBJECT
private slots:
    void toDic_data();
    void toDic();
    void toDicOfNonText();
    void deepNestingGivesNothing();
    void writerRoundTripAndPersian();
    void writerRefusals_data();
    void writerRefusals();
};

void TestParseData::toDic_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected"); // "nothing", or the compact JSON of the result

    QTest::newRow("empty text") << QByteArray("") << "nothing";
    // Text that is not JSON at all gives nothing, as does an HTML error page.
    QTest::newRow("N/A") << QByteArray("N/A") << "nothing";
    QTest::newRow("html error page") << QByteArray("<html><body><h1>500 Internal Server Error</h1></body></html>")
                                     << "nothing";
    // Valid JSON whose top level is a number, string or literal still gives nothing: only an
    // object or an array is accepted.
    QTest::newRow("bare number") << QByteArray("42") << "nothing";
    QTest::newRow("bare text") << QByteArray("\"x\"") << "nothing";
    QTest::newRow("bare literal") << QByteArray("true") << "nothing";
    // Invalid UTF-8 fails the whole parse, whether it comes before the document or sits inside a
    // string.
    QTest::newRow("not utf-8") << QByteArray("\xff\xfe{}") << "nothing";
    QTest::newRow("invalid utf-8 inside a text") << QByteArray("{\"a\":\"\xc3\x28\"}") << "nothing";
    QTest::newRow("truncated") << QByteArray("{\"a\":[1,2") << "nothing";
    // An empty array is a result, not nothing, so emptiness alone is never treated as failure.
    QTest::newRow("empty array") << QByteArray("[]") << "[]";
    QTest::newRow("null member kept") << QByteArray("{\"a\":null}") << "{\"a\":null}";
    QTest::newRow("persian") << QByteArray("{\"t\":\"سلام\"}") << "{\"t\":\"سلام\"}";
    // Blank space before and after the document is ignored.
    QTest::newRow("whitespace around") << QByteArray("  \n{\"a\":1}\n ") << "{\"a\":1}";
}

void TestParseData::toDic()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    const QJsonValue fromBytes = ParseData().toDic(input);
    // Only rows expected to succeed also go through the QString overload, which gets the same
    // bytes decoded as UTF-8.
    if (expected == QLatin1String("nothing")) {
        QVERIFY(fromBytes.isUndefined());
    } else {
        QVERIFY(fromBytes.isObject() || fromBytes.isArray());
        QCOMPARE(Values::describe(fromBytes), expected);
        // The same through the text entry point.
        QCOMPARE(Values::describe(ParseData().toDic(QString::fromUtf8(input))), expected);
    }
}

void TestParseData::toDicOfNonText()
{
    ParseData parse;
    // Given a JSON value, only text is parsed: a number, null or undefined gives nothing.
    QVERIFY(parse.toDic(QJsonValue(52)).isUndefined());
    QVERIFY(parse.toDic(QJsonValue(QJsonValue::Null)).isUndefined());
    QVERIFY(parse.toDic(QJsonValue(QJsonValue::Undefined)).isUndefined());
    // Even an object that is already parsed is not handed back as it is.
    QVERIFY(parse.toDic(QJsonValue(QJsonObject { { QStringLiteral("a"), 1 } })).isUndefined());
    QVERIFY(parse.toDic(QString()).isUndefined());
    // Reading keys of nothing gives nothing again.
    QVERIFY(Values::get(Values::get(parse.toDic(QStringLiteral("N/A")), QStringLiteral("post")), QStringLiteral("id"))
                .isUndefined());
}

void TestParseData::deepNestingGivesNothing()
{
    // With 100000 levels, first of arrays and then of objects each holding the next, the result
    // must be nothing.
    const int depth = 100000;
    QByteArray deep(depth, '[');
    deep.append(QByteArray(depth, ']'));
    QVERIFY(ParseData().toDic(deep).isUndefined());

    QByteArray objects;
    for (int i = 0; i < depth; ++i)
        objects.append("{\"a\":");
    // The innermost 1 makes the object chain valid JSON apart from its depth, so only the nesting
    // can cause the refusal.
    objects.append("1");
    objects.append(QByteArray(depth, '}'));
    QVERIFY(ParseData().toDic(objects).isUndefined());

    // Brackets inside texts do not count as nesting.
    const QByteArray inText = "{\"t\":\"" + QByteArray(5000, '[') + "\"}";
    QVERIFY(ParseData().toDic(inText).isObject());
}

void TestParseData::writerRoundTripAndPersian()
{
    ParseData parse;
    // An empty object still writes non-null text, because a null QString is the sign of a refusal.
    const QString empty = parse.dic2Json(QJsonObject());
    QVERIFY(!empty.isNull());
    QCOMPARE(parse.toDic(empty), QJsonValue(QJsonObject()));

    const QString word = QStringLiteral("سلام دنیا");
    const QJsonObject params { { QStringLiteral("search"), word }, { QStringLiteral("page"), 0 },
        { QStringLiteral("count"), 15 }, { QStringLiteral("cat_id"), QJsonArray { 3, 4 } },
        { QStringLiteral("none"), QJsonValue::Null } };
    const QString text = parse.dic2Json(params);
    QVERIFY(text.contains(word));
    QVERIFY(!text.contains(QLatin1String("\\u")));
    QVERIFY(text.contains(u'\n')); // pretty-printed
    // The nested array and the null member survive the round trip unchanged.
    QCOMPARE(parse.toDic(text), QJsonValue(params));
    // An array at the top is accepted as well as an object.
    QCOMPARE(parse.dic2Json(QJsonArray { 1, QStringLiteral("x") }).isNull(), false);
}

void TestParseData::writerRefusals_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("number at top") << QJsonValue(5);
    QTest::newRow("text at top") << QJsonValue(QStringLiteral("x"));
    QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    // A non-finite number two levels down refuses the whole write, not just that member.
    QTest::newRow("infinite number inside")
        << QJsonValue(QJsonObject { { QStringLiteral("a"), QJsonArray { std::numeric_limits<double>::infinity() } } });
}

void TestParseData::writerRefusals()
{
    QFETCH(QJsonValue, value);
    // Recording spans only the dic2Json call, so exactly one line is expected for each refusal.
    LogRecorder::startRecording();
    const QString text = ParseData().dic2Json(value);
    LogRecorder::stopRecording();
    QVERIFY(text.isNull());
    QCOMPARE(LogRecorder::recorded().size(), 1);
    QVERIFY(LogRecorder::recorded().first().startsWith(QLatin1String("Got an error: ")));
    // A caller formatting nothing into a request puts "(null)" there.
    QCOMPARE(QStringLiteral("in=%1").arg(
                 Values::describe(text.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(text))),
        QStringLiteral("in=(null)"));
}

// Creates a QCoreApplication and no GUI application.
QTEST_GUILESS_MAIN(TestParseData)
#include "tst_parsedata.moc"
