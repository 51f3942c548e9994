// Pictures inside an HTML text that a web view shows (a post's body) load
// from a plain http site: the private address the text is served under must
// stay an ordinary one (an address that counts as local may not reach the
// network). The engine treats loopback names apart, so the site is reached
// under a name of its own as well, mapped to the loopback address.

#include "support/SampleSite.h"
#include "support/WebEngineTestMain.h"

#include "platform/web/HtmlSchemeHandler.h"
#include "platform/web/WebView.h"

#include <QApplication>
#include <QtTest>

namespace
{
const char PictureHost[] = "pictures.example";
}

class TestBodyPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void cleanupTestCase() { m_site.stop(); }

    void httpPicturesInAText()
    {
        const QString other = QStringLiteral("http://%1:%2").arg(QLatin1String(PictureHost)).arg(m_site.port());
        const QString html = QStringLiteral("<html><body><p>متن</p>"
                                            "<img src='%1/pics/3-40x30.png'><img src='%2/pics/5-20x10.png'>"
                                            "</body></html>")
                                 .arg(m_site.baseUrl(), other);
        WebView view;
        view.resize(360, 400);
        view.show();
        QSignalSpy finished(&view, &WebView::loadDidFinish);
        view.loadHtml(html);
        QVERIFY(finished.wait(20000));
        QCOMPARE(view.url().scheme(), QString::fromLatin1(HtmlSchemeHandler::scheme()));

        QString sizes;
        const QString script
            = QStringLiteral("Array.from(document.images).map(function (i) {"
                             "  return i.complete ? i.naturalWidth + 'x' + i.naturalHeight : 'loading'; }).join(',')");
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            view.runJavaScript(script, [&sizes](const QVariant &result) { sizes = result.toString(); });
            return sizes == QLatin1String("40x30,20x10");
        })(),
            20000);
        QCOMPARE(m_site.requestLog(QStringLiteral("pics")).size(), 2);
    }

private:
    SampleSite m_site;
};

static void prepareProcess()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --host-resolver-rules=\"MAP " + PictureHost + " 127.0.0.1\"");
}

WEB_ENGINE_TEST_MAIN_AFTER(TestBodyPictures, prepareProcess)

#include "tst_bodypictures.moc"
