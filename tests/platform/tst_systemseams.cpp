// Handing URLs to the system and the share sheet, through their recording seams.
#include "platform/style/BundledFonts.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/widgets/BreakingLabel.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/ShareSheet.h"
#include "support/ShareSheetRecorder.h"
#include "support/SystemUrlRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGlyphRun>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>

using Item = ShareSheet::Item;
using Target = ShareSheet::Target;
// Declared so that lists of items and targets can be QtTest data columns.
Q_DECLARE_METATYPE(QList<ShareSheet::Item>)
Q_DECLARE_METATYPE(QList<ShareSheet::Target>)

// Stands in for the desktop's handlers.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop would have opened, in order.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler finds this slot by the name open and calls it with the URL.
    void open(const QUrl &url) { opened << url; }
};

class TestSystemSeams : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void handedUrls_data();
    void handedUrls();
    void desktopGetsDialUrlsAndNoFiles();
    void shareSheetRecordsInsteadOfShowing();
    void targetsFitTheItems_data();
    void targetsFitTheItems();
    void copyMailAndOpen();
    void saveFileWritesTheBytes();
    void sheetOverTheWindowCancels_data();
    void sheetOverTheWindowCancels();
    void previewKeepsLatinLinesInOrder_data();
    void previewKeepsLatinLinesInOrder();
    void previewBreaksALongAddress();
    void previewDrawsAddressesInTheLatinFace();
};

// QtTest runs this after every test function. Without it, a test that starts recording would leave
// the recorders on for the tests after it, and their recorded lists would carry over.
void TestSystemSeams::cleanup()
{
    SystemUrlRecorder::stopRecording();
    SystemUrlRecorder::clearRecorded();
    ShareSheetRecorder::stopRecording();
    ShareSheetRecorder::clearRecorded();
}

// Only web links with a host, mail, dial and message links are handed on. Files, scripts, other
// schemes, a web link with no host, a relative URL and an empty URL are refused.
void TestSystemSeams::handedUrls_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("handed");
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/a?b=1")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://127.0.0.1:8642/x")) << true;
    QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:a@example.com")) << true;
    QTest::newRow("tel") << QUrl(QStringLiteral("tel:+989121234567")) << true;
    QTest::newRow("telprompt") << QUrl(QStringLiteral("telprompt:09121234567")) << true;
    // StrictMode parsing keeps the percent-encoded body of the message as written.
    QTest::newRow("sms with a Persian body")
        << QUrl::fromEncoded("sms:0912&body=%D8%A7%D8%B1%D8%B3%D8%A7%D9%84", QUrl::StrictMode) << true;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("other scheme") << QUrl(QStringLiteral("smb://host/share")) << false;
    QTest::newRow("http without host") << QUrl(QStringLiteral("http:///x")) << false;
    QTest::newRow("relative") << QUrl(QStringLiteral("/x")) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void TestSystemSeams::handedUrls()
{
    QFETCH(QUrl, url);
    QFETCH(bool, handed);
    SystemUrlRecorder::startRecording();
    if (!handed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to hand over")));
    // While recording, a URL that is handed on is recorded exactly once and a refused one leaves
    // the list empty.
    QCOMPARE(SystemUrlHandler::openUrl(url), handed);
    QCOMPARE(SystemUrlRecorder::recorded(), handed ? QList<QUrl> { url } : QList<QUrl> {});
}

void TestSystemSeams::desktopGetsDialUrlsAndNoFiles()
{
    // No recording here, so openUrl really reaches QDesktopServices, and these handlers send tel,
    // telprompt and file links to the opener.
    DesktopOpener desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("telprompt"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");

    QVERIFY(SystemUrlHandler::openUrl(QUrl(QStringLiteral("telprompt:09121234567"))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to hand over")));
    // The file link is refused before it reaches the desktop: the opener gets only the dial URL.
    QVERIFY(!SystemUrlHandler::openUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The desktop knows no "telprompt:": it is given the plain dial URL.
    QCOMPARE(desktop.opened, QList<QUrl> { QUrl(QStringLiteral("tel:09121234567")) });

    // The handlers point at an object on this stack; they are removed before it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("telprompt"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestSystemSeams::shareSheetRecordsInsteadOfShowing()
{
    ShareSheetRecorder::startRecording();
    const QList<Item> first { Item::fromText(QStringLiteral("Share")),
        Item::fromUrl(QUrl(QStringLiteral("https://example.com/?p=1"))) };
    const QList<Item> second { Item::fromText(QStringLiteral("Test")),
        Item::fromData("bytes", QStringLiteral("a.mp3")) };
    QWidget parent;
    // While recording, present shows nothing and returns nullptr, with a parent or without one.
    QCOMPARE(ShareSheet::present(&parent, first), nullptr);
    QCOMPARE(ShareSheet::present(nullptr, second), nullptr);
    // Each call's items are recorded as one list, in call order.
    QCOMPARE(ShareSheetRecorder::recorded(), (QList<QList<Item>> { first, second }));
    QVERIFY(parent.findChildren<ShareSheet *>().isEmpty());
}

void TestSystemSeams::targetsFitTheItems_data()
{
    QTest::addColumn<QList<Item>>("items");
    QTest::addColumn<QList<Target>>("targets");
    // Any text gives Copy and Mail. A web link adds OpenLink and bytes add SaveFile, always after
    // Copy and Mail.
    QTest::newRow("text") << QList<Item> { Item::fromText(QStringLiteral("دریافت اپلیکیشن")) }
                          << QList<Target> { Target::Copy, Target::Mail };
    QTest::newRow("text and web link") << QList<Item> { Item::fromText(QStringLiteral("Share")),
        Item::fromUrl(QUrl(QStringLiteral("http://e.com/p"))) }
                                       << QList<Target> { Target::Copy, Target::Mail, Target::OpenLink };
    // A mailto link is a link but not a web link, so OpenLink is not offered.
    QTest::newRow("link that is not a web link")
        << QList<Item> { Item::fromUrl(QUrl(QStringLiteral("mailto:a@e.com"))) }
        << QList<Target> { Target::Copy, Target::Mail };
    // An invalid URL counts as no content, so no target is offered, just as for an empty list.
    QTest::newRow("invalid link alone") << QList<Item> { Item::fromUrl(QUrl()) } << QList<Target> {};
    QTest::newRow("text and bytes") << QList<Item> { Item::fromText(QStringLiteral("Test")),
        Item::fromData("abc", QStringLiteral("f.mp3")) }
                                    << QList<Target> { Target::Copy, Target::Mail, Target::SaveFile };
    QTest::newRow("nothing") << QList<Item> {} << QList<Target> {};
}

void TestSystemSeams::targetsFitTheItems()
{
    QFETCH(QList<Item>, items);
    QFETCH(QList<Target>, targets);
    ShareSheet sheet(items);
    QCOMPARE(sheet.targets(), targets);
    // One button per target and a cancel button.
    QCOMPARE(sheet.findChildren<QPushButton *>().size(), targets.size() + 1);
}

void TestSystemSeams::copyMailAndOpen()
{
    SystemUrlRecorder::startRecording();
    const QUrl link(QStringLiteral("https://example.com/?p=12&x=%D8%B9"));
    // The ampersands in the text and in the link check that the mail body does not split them into
    // query items.
    const QList<Item> items { Item::fromText(QStringLiteral("Share & more")), Item::fromUrl(link) };
    // The text and the link are joined with a newline; the same joined text is copied and mailed.
    const QString text = QStringLiteral("Share & more\nhttps://example.com/?p=12&x=%D8%B9");

    {
        ShareSheet sheet(items);
        QSignalSpy shared(&sheet, &ShareSheet::shared);
        sheet.choose(Target::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(shared.size(), 1);
        // Choosing a target accepts the sheet and emits shared once.
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }
    {
        ShareSheet sheet(items);
        sheet.choose(Target::Mail);
        // The recorder keeps URLs for the whole test, so the mail link is the first and the opened
        // link the second.
        QCOMPARE(SystemUrlRecorder::recorded().size(), 1);
        const QUrl mail = SystemUrlRecorder::recorded().first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // Fully decoded, the body gives back the joined text with its ampersands and newline.
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text);
    }
    {
        ShareSheet sheet(items);
        sheet.choose(Target::OpenLink);
        QCOMPARE(SystemUrlRecorder::recorded().size(), 2);
        QCOMPARE(SystemUrlRecorder::recorded().last(), link);
        // Not offered: does nothing.
        sheet.choose(Target::SaveFile);
        QCOMPARE(SystemUrlRecorder::recorded().size(), 2);
    }
}

void TestSystemSeams::saveFileWritesTheBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The size of 14 is given so that the leading zero byte is kept instead of ending the array.
    const QByteArray bytes("\x00\x01 audio bytes", 14);
    ShareSheet sheet(
        { Item::fromText(QStringLiteral("Test")), Item::fromData(bytes, QStringLiteral("../../secret/track.mp3")) });
    QSignalSpy shared(&sheet, &ShareSheet::shared);
    sheet.show();
    // SaveFile opens a file dialog as a child of the sheet and shares nothing until a file is
    // chosen.
    sheet.choose(Target::SaveFile);
    QFileDialog *dialog = sheet.findChild<QFileDialog *>();
    QVERIFY(dialog);
    // Only the file's own name is suggested.
    QVERIFY2(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/track.mp3")),
        qPrintable(dialog->selectedFiles().value(0)));
    QVERIFY(!dialog->selectedFiles().value(0).contains(QStringLiteral("secret")));
    QCOMPARE(shared.size(), 0);
    // The application's own dialog, right to left, in Persian.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->labelText(QFileDialog::Accept), FileDialog::saveText());
    QCOMPARE(dialog->labelText(QFileDialog::Reject), FileDialog::cancelText());
    QCOMPARE(dialog->labelText(QFileDialog::FileName), FileDialog::fileNameText());

    const QString path = dir.filePath(QStringLiteral("saved.mp3"));
    // Emitting fileSelected stands for the user choosing a path: the bytes are written there,
    // shared is emitted and the sheet is accepted.
    emit dialog->fileSelected(path);
    QCOMPARE(shared.size(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
}

void TestSystemSeams::sheetOverTheWindowCancels_data()
{
    QTest::addColumn<bool>("escape");
    // Both rows check that cancelling rejects the sheet once, emits no share and then destroys the
    // sheet.
    QTest::newRow("escape") << true;
    QTest::newRow("press beside the panel") << false;
}

// The sheet covers the window it is shown over with its panel at the bottom
// (no wider than the window); Escape or a press beside the panel cancels it
// and shares nothing.
void TestSystemSeams::sheetOverTheWindowCancels()
{
    QFETCH(bool, escape);
    QWidget window;
    window.resize(390, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<ShareSheet> sheet = ShareSheet::present(&window, { Item::fromText(QStringLiteral("Share")) });
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // The sheet takes the window's whole size, and its panel ends at its bottom edge.
    QCOMPARE(sheet->size(), window.size());
    auto *panel = sheet->findChild<QWidget *>(QStringLiteral("panel"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry().bottom(), sheet->rect().bottom());
    QVERIFY(panel->width() <= window.width());
    // A panel that starts below the top leaves room above it for the press beside the panel.
    QVERIFY(panel->y() > 0);
    QSignalSpy shared(sheet.data(), &ShareSheet::shared);
    QSignalSpy rejected(sheet.data(), &QDialog::rejected);
    if (escape)
        QTest::keyClick(sheet, Qt::Key_Escape);
    else
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, panel->y() / 2));
    QCOMPARE(rejected.size(), 1);
    QCOMPARE(shared.size(), 0);
    // After it is rejected, the sheet is deleted, which clears the QPointer; QTRY lets a deferred
    // deletion run.
    QTRY_VERIFY(!sheet);
}

// The preview lays its text out right to left: a line whose first strong
// letter is Latin (the application's address) is isolated, so that it reads
// in its own order, its trailing "/" at its right end; Persian lines stay
// as they are.
void TestSystemSeams::previewKeepsLatinLinesInOrder_data()
{
    // The preview column is the label's text; the shared column is what is copied.
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("address"); // the Latin line to check on screen, if any
    // Left-to-right isolate and pop directional isolate, the controls the preview puts around each
    // Latin run.
    const QString lri(QChar(0x2066));
    const QString pdi(QChar(0x2069));
    QTest::newRow("application's address")
        << QStringLiteral("دریافت اپلیکیشن سایت \n http://127.0.0.1:8642/")
        << QStringLiteral("دریافت اپلیکیشن سایت \n") + lri + QStringLiteral(" http://127.0.0.1:8642/") + pdi
        << QStringLiteral("http://127.0.0.1:8642/");
    QTest::newRow("address with a query")
        << QStringLiteral("نوشته\nhttps://example.com/?p=12")
        << QStringLiteral("نوشته\n") + lri + QStringLiteral("https://example.com/?p=12") + pdi
        << QStringLiteral("https://example.com/?p=12");
    QTest::newRow("address at the end of a Persian line")
        << QStringLiteral("سایت http://127.0.0.1:8642/")
        << QStringLiteral("سایت ") + lri + QStringLiteral("http://127.0.0.1:8642/") + pdi
        << QStringLiteral("http://127.0.0.1:8642/");
    QTest::newRow("address between Persian words") << QStringLiteral("برای دیدن https://example.com/?p=12 بزنید")
                                                   << QStringLiteral("برای دیدن ") + lri
            + QStringLiteral("https://example.com/?p=12") + pdi + QStringLiteral(" بزنید")
                                                   << QStringLiteral("https://example.com/?p=12");
    QTest::newRow("Latin words and a sign in a Persian line")
        << QStringLiteral("کتاب Clean Code - 2 جلد")
        << QStringLiteral("کتاب ") + lri + QStringLiteral("Clean Code") + pdi + QStringLiteral(" - 2 جلد")
        << QStringLiteral("Clean Code");
    QTest::newRow("two addresses in a Persian line") << QStringLiteral("از a.test/ یا b.test/")
                                                     << QStringLiteral("از ") + lri + QStringLiteral("a.test/") + pdi
            + QStringLiteral(" یا ") + lri + QStringLiteral("b.test/") + pdi
                                                     << QStringLiteral("b.test/");
    QTest::newRow("Persian only") << QStringLiteral("سلام (دنیا)") << QStringLiteral("سلام (دنیا)") << QString();
    // Digits and signs have no strong direction, so a line made of them alone is left as it is.
    QTest::newRow("digits only") << QStringLiteral("12/34") << QStringLiteral("12/34") << QString();
    QTest::newRow("long text cut before it is isolated")
        << QString(400, QLatin1Char('a'))
        << lri + QString(ShareSheet::PreviewCharacters, QLatin1Char('a')) + QChar(0x2026) + pdi << QString();
}

void TestSystemSeams::previewKeepsLatinLinesInOrder()
{
    QFETCH(QString, shared);
    QFETCH(QString, preview);
    QFETCH(QString, address);
    ShareSheet sheet({ Item::fromText(shared) });
    auto *label = sheet.findChild<QLabel *>(QStringLiteral("preview"));
    QVERIFY(label);
    QCOMPARE(label->text(), preview);
    // What is copied is the text itself.
    QCOMPARE(sheet.sharedText(), shared);
    if (address.isEmpty())
        return;

    // Laid out as the label lays it out (one right-to-left paragraph), the
    // address's first letter stands left of its last.
    QString text = label->text();
    // Line separators keep the text as one paragraph with one direction, as the label lays it out;
    // newlines would split it into paragraphs.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Every row with an address starts with a Persian letter, so the paragraph is right to left.
    QCOMPARE(option.textDirection(), Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of 10000 keeps every line unwrapped, so the address is not broken across lines.
        line.setLineWidth(10000);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    const int first = int(text.indexOf(address));
    const int last = first + int(address.size()) - 1;
    // The middle of the glyph a letter is drawn with.
    const auto middleOf = [&](int at) {
        const QList<QGlyphRun> runs = layout.glyphRuns(at, 1);
        // -1 marks a letter with no glyph run, which the next check rejects.
        return runs.isEmpty() ? -1.0 : runs.first().boundingRect().center().x();
    };
    QVERIFY(middleOf(first) >= 0 && middleOf(last) >= 0);
    // In a right-to-left paragraph a Latin run that was not isolated could come out reordered; its
    // first letter left of its last shows that it reads in its own order.
    QVERIFY2(middleOf(first) < middleOf(last),
        qPrintable(QStringLiteral("first letter at %1, last at %2").arg(middleOf(first)).arg(middleOf(last))));
}

// An address longer than the preview's line breaks where the line ends:
// the preview grows by the lines it needs and keeps every letter inside the
// sheet, not the middle of the address with both ends cut off.
void TestSystemSeams::previewBreaksALongAddress()
{
    const QUrl address(
        QStringLiteral("https://example.com/") + QString(200, QLatin1Char('a')) + QStringLiteral("/end.html"));
    QWidget window;
    window.resize(420, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<ShareSheet> sheet
        = ShareSheet::present(&window, { Item::fromText(QStringLiteral("Share")), Item::fromUrl(address) });
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    auto *label = sheet->findChild<QLabel *>(QStringLiteral("preview"));
    QVERIFY(label);
    auto *panel = sheet->findChild<QWidget *>(QStringLiteral("panel"));
    QVERIFY(panel);
    // The whole label lies within the panel, so no line falls outside the sheet.
    QVERIFY(QRect(QPoint(0, 0), panel->size()).contains(label->geometry()));
    // However the address is drawn (the label's face or the Latin one), it
    // needs at least this many lines at the label's width.
    QFont latin = label->font();
    latin.setFamilies({ FieldStyle::latinDigitsFamily() });
    const QString text = address.toString();
    const qreal advance
        = std::min(QFontMetricsF(label->font()).horizontalAdvance(text), QFontMetricsF(latin).horizontalAdvance(text));
    // One more line for the text "Share" above the address; with 200 letters at this width the
    // count is at least 3.
    const int lines = int(std::ceil(advance / label->width())) + 1;
    QVERIFY(lines >= 3);
    // The smaller line height of the two faces keeps the bound true for either face.
    const int lineHeight = std::min(QFontMetrics(label->font()).height(), QFontMetrics(latin).height());
    QVERIFY2(label->height() >= lines * lineHeight,
        qPrintable(QStringLiteral("%1 px for %2 lines of %3").arg(label->height()).arg(lines).arg(lineHeight)));
    auto *breaking = qobject_cast<BreakingLabel *>(label);
    QVERIFY(breaking);
    // Every letter is shown, each line within the label.
    const QStringList shown = breaking->shownLines(label->width());
    QString joined = shown.join(QString());
    // With the isolate controls and line separators taken out, the shown lines together must give
    // back every letter, so no part was cut off.
    joined.remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar::LineSeparator);
    QCOMPARE(joined, QStringLiteral("Share") + text);
    sheet->reject();
    QTRY_VERIFY(!sheet);
}

// The sheet's face draws "0".."9" as Persian digits (as everywhere in the
// application); an isolated Latin run (an address) is drawn in the Latin
// face first, so its digits show as written, and the Persian words around it
// stay in the sheet's face.
void TestSystemSeams::previewDrawsAddressesInTheLatinFace()
{
    BundledFonts::registerAll();
    // The first bundled family serves as the Persian face.
    const QString persianFace = BundledFonts::families().value(0);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setFamilies({ persianFace });
    QApplication::setFont(font);
    // The guard puts the application font back even when a check fails and the function returns
    // early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });

    ShareSheet sheet({ Item::fromText(QStringLiteral("سایت http://127.0.0.1:8642/")) });
    sheet.resize(420, 800);
    auto *label = qobject_cast<BreakingLabel *>(sheet.findChild<QLabel *>(QStringLiteral("preview")));
    QVERIFY(label);
    QCOMPARE(QFontInfo(label->font()).family(), persianFace);
    const QString text = label->text();
    const auto familyAt = [&](int at) {
        const QList<QGlyphRun> runs = label->glyphRuns(at, 1, 300);
        // The raw font of the glyph run is the face that actually draws the letter, which may
        // differ from the label's font.
        return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
    };
    QCOMPARE(familyAt(int(text.indexOf(QLatin1String("8642")))), FieldStyle::latinDigitsFamily());
    QCOMPARE(familyAt(int(text.indexOf(QLatin1String("http")))), FieldStyle::latinDigitsFamily());
    // The Persian word is outside the isolate and stays in the label's own face.
    QCOMPARE(familyAt(int(text.indexOf(QStringLiteral("سایت")))), persianFace);
}

QTEST_MAIN(TestSystemSeams)
#include "tst_systemseams.moc"
