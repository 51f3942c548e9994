// What counts as a web address, and where a redirect may go next.
#include "platform/network/WebAddress.h"

#include <QtTest>

// Registering Verdict lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(WebAddress::Verdict)

class TestWebAddress : public QObject
{
    Q_OBJECT

private slots:
    // Only http or https with a host and no blank count as web addresses; scheme case does not
    // matter, and ports are allowed. Relative, scheme-less, empty and other-scheme texts are all
    // rejected.
    void isWebUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://site.test/a?b=1" << true;
        QTest::newRow("https, upper case") << "HTTPS://Site.Test/" << true;
        QTest::newRow("with a port") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("relative") << "/wp-content/a.jpg" << false;
        QTest::newRow("no scheme") << "site.test/a" << false;
        QTest::newRow("no host") << "http:///a" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://site.test/a" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("blank inside") << "http://site.test/a b" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isWebUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, web);
        QCOMPARE(WebAddress::isWebUrl(text), web);
    }

    // from is the current address, location holds the raw redirect header bytes, and followed
    // counts the hops already taken; target stays empty unless the verdict is Follow.
    void nextHop_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("followed");
        QTest::addColumn<WebAddress::Verdict>("verdict");
        QTest::addColumn<QString>("target");
        using V = WebAddress::Verdict;
        const QString from = QStringLiteral("https://site.test/dir/file.mp3");
        // Relative locations resolve against from: "b.mp3" replaces the last path segment, giving
        // /dir/b.mp3, while "/b.mp3" replaces the whole path. Blanks around a location are
        // trimmed, but a blank inside it makes the location NotWeb.
        QTest::newRow("absolute") << from << QByteArray("https://cdn.test/a.mp3") << 0 << V::Follow
                                  << "https://cdn.test/a.mp3";
        QTest::newRow("relative path") << from << QByteArray("b.mp3") << 0 << V::Follow
                                       << "https://site.test/dir/b.mp3";
        QTest::newRow("relative to the root")
            << from << QByteArray("/b.mp3") << 0 << V::Follow << "https://site.test/b.mp3";
        QTest::newRow("blanks around") << from << QByteArray("  https://cdn.test/a.mp3 \t") << 0 << V::Follow
                                       << "https://cdn.test/a.mp3";
        QTest::newRow("http to https") << "http://site.test/" << QByteArray("https://site.test/") << 3 << V::Follow
                                       << "https://site.test/";
        // With MaxRedirects - 1 hops already taken, one more is followed; at MaxRedirects the
        // verdict is TooMany. So counting from zero, MaxRedirects hops are followed in all.
        QTest::newRow("the last hop allowed")
            << from << QByteArray("/b") << WebAddress::MaxRedirects - 1 << V::Follow << "https://site.test/b";
        QTest::newRow("past the limit") << from << QByteArray("/b") << WebAddress::MaxRedirects << V::TooMany
                                        << QString();
        // A hop from https to http is a Downgrade, whereas the reverse is followed.
        QTest::newRow("https to http") << from << QByteArray("http://site.test/a.mp3") << 0 << V::Downgrade
                                       << QString();
        QTest::newRow("no host") << from << QByteArray("https:///a.mp3") << 0 << V::NotWeb << QString();
        QTest::newRow("ftp") << from << QByteArray("ftp://site.test/a.mp3") << 0 << V::NotWeb << QString();
        QTest::newRow("javascript") << from << QByteArray("javascript:alert(1)") << 0 << V::NotWeb << QString();
        QTest::newRow("file") << from << QByteArray("file:///etc/passwd") << 0 << V::NotWeb << QString();
        QTest::newRow("empty") << from << QByteArray("") << 0 << V::NotWeb << QString();
        QTest::newRow("only blanks") << from << QByteArray("   ") << 0 << V::NotWeb << QString();
        QTest::newRow("blank inside") << from << QByteArray("https://cdn.test/a b.mp3") << 0 << V::NotWeb << QString();
    }

    void nextHop()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, location);
        QFETCH(int, followed);
        QFETCH(WebAddress::Verdict, verdict);
        QFETCH(QString, target);
        // The target is compared as a string, so an empty QUrl matches the empty QString expected
        // for refused hops.
        const WebAddress::Hop hop = WebAddress::nextHop(QUrl(from), location, followed);
        QCOMPARE(hop.verdict, verdict);
        QCOMPARE(hop.target.toString(), target);
    }
};

QTEST_GUILESS_MAIN(TestWebAddress)
#include "tst_webaddress.moc"
