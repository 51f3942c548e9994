// The member filter form driven from the keyboard: the choice picker owns
// the keys of its window while it is open (Enter chooses, Escape cancels
// wherever the focus is, Tab goes round the picker and never to the form
// hidden behind it), one picker is open at a time, and Tab in the paragraph
// field moves on.

#include "accounts/SettingProfRegister.h"
#include "core/GetData.h"
#include "directory/VCUserFilter.h"
#include "directory/VCUserList.h"
#include "forms/FeParag.h"
#include "forms/FeSingleSelect.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/RippleButton.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace
{

// Turns the key names in a row of keySequences_data into Qt keys; a name missing from the table
// gives Qt::Key_unknown, so a misspelt name sends an unknown key instead of failing the row.
Qt::Key keyNamed(const QString &name)
{
    // Built once, on the first call, and shared by every row after that.
    static const QHash<QString, Qt::Key> keys {
        { QStringLiteral("Space"), Qt::Key_Space },
        { QStringLiteral("Return"), Qt::Key_Return },
        { QStringLiteral("Enter"), Qt::Key_Enter },
        { QStringLiteral("Escape"), Qt::Key_Escape },
        { QStringLiteral("Tab"), Qt::Key_Tab },
        { QStringLiteral("Backtab"), Qt::Key_Backtab },
        { QStringLiteral("Down"), Qt::Key_Down },
        { QStringLiteral("A"), Qt::Key_A },
        { QStringLiteral("B"), Qt::Key_B },
    };
    return keys.value(name, Qt::Key_unknown);
}

// Counts picker views by their object name "ChoicePickerView" and keeps only the visible ones, so
// a view that still exists but is hidden is not counted; onePickerAtATime expects 1 while a picker
// is open and 0 after Escape.
QList<QFrame *> shownPickers(QWidget *window)
{
    QList<QFrame *> shown;
    for (QFrame *view : window->findChildren<QFrame *>(QStringLiteral("ChoicePickerView"))) {
        if (view->isVisible())
            shown << view;
    }
    return shown;
}

} // namespace

class TestFormKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keySequences_data();
    void keySequences();
    void onePickerAtATime();

private:
    // Finds an element by the "name" entry of its description, going through arrFE in order; it
    // returns the first match, or nullptr if no element has that name.
    FormElement *element(const QString &name) const;
    // Gives the widget that takes the focus for a field: the text widget of a single select or a
    // paragraph, otherwise the element's first QLineEdit child; it returns nullptr for an unknown
    // name.
    QWidget *fieldOf(const QString &name) const;
    // Which field or part of the picker holds the focus: a field's name,
    // "list", "cancel", "done", or "" for anything else.
    QString focusName() const;

    TestEnvironment m_env;
    std::unique_ptr<VCUserList> m_list;
    // cleanup destroys the form before m_list, the list that init passes to the form through
    // setVCparent.
    std::unique_ptr<VCUserFilter> m_form;
};

void TestFormKeys::initTestCase()
{
    QVERIFY(m_env.reset());
    QVERIFY(TestEnvironment::storeSettings());
    ImageLoader::useMemorySource();
}

void TestFormKeys::init()
{
    // The register form fixture is fed through the completion handler before each case builds its
    // form, so every case starts from the same data.
    SettingProfRegister().onCompleteData(
        FetchedReply::fromText(TestEnvironment::fixtureText(QStringLiteral("directory/data/register_form.json"))));
    m_list = std::make_unique<VCUserList>();
    m_form = std::make_unique<VCUserFilter>();
    m_form->setVCparent(m_list.get());
    // The size is set and the test waits for an active window because keyClick sends to the focus
    // widget, and the window must be active for that widget to hold the focus.
    m_form->resize(360, 900);
    m_form->loadViewIfNeeded();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestFormKeys::cleanup()
{
    m_form.reset();
    m_list.reset();
}

FormElement *TestFormKeys::element(const QString &name) const
{
    for (FormElement *e : m_form->arrFE()) {
        if (e->getFE().value(QStringLiteral("name")).toString() == name)
            return e;
    }
    return nullptr;
}

QWidget *TestFormKeys::fieldOf(const QString &name) const
{
    FormElement *e = element(name);
    if (auto *choice = qobject_cast<FeSingleSelect *>(e))
        return choice->txtText();
    if (auto *paragraph = qobject_cast<FeParag *>(e))
        return paragraph->txtText();
    return e ? e->findChild<QLineEdit *>() : nullptr;
}

QString TestFormKeys::focusName() const
{
    // Checks the focus widget against each element's field first, then against the list and
    // buttons of its picker; for example, after "Space" from city the list holds the focus and the
    // result is "list".
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {};
    for (FormElement *e : m_form->arrFE()) {
        const QString name = e->getFE().value(QStringLiteral("name")).toString();
        if (fieldOf(name) == focus)
            return name;
        // Only a picker that already has a view is checked, so a field whose picker has never
        // opened matches on its text field alone.
        if (auto *choice = qobject_cast<FeSingleSelect *>(e); choice && choice->picker()->pickerView()) {
            ChoicePicker *picker = choice->picker();
            if (focus == picker->listView())
                return QStringLiteral("list");
            if (focus == picker->cancelButton())
                return QStringLiteral("cancel");
            if (focus == picker->doneButton())
                return QStringLiteral("done");
        }
    }
    return {};
}

// Keys typed from a start field, one after the other, on the real focus
// widget: where the focus ends, whether the city picker is still open, the
// city's and the paragraph's values, and that the filter's submit button,
// behind the picker, is never pressed.
void TestFormKeys::keySequences_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("bio");
    // Tehran is the value the city starts with (checked in keySequences), and Shiraz is the one a
    // single Down reaches.
    const QString tehran = QStringLiteral("تهران");
    const QString shiraz = QStringLiteral("شیراز");
    QTest::newRow("Space opens on the list") << "city"
                                             << "Space" << true << tehran << "list"
                                             << "";
    QTest::newRow("Return in the list chooses") << "city"
                                                << "Space Down Return" << false << shiraz << "city"
                                                << "";
    QTest::newRow("Enter in the list chooses") << "city"
                                               << "Space Down Enter" << false << shiraz << "city"
                                               << "";
    // The Tab order is list, cancel, done, and then it wraps round: five Tabs from the list go
    // cancel, done, list, cancel, done. The row with one Backtab ends on done as well, going the
    // other way.
    QTest::newRow("Tab goes round the picker") << "city"
                                               << "Space Tab Tab Tab Tab Tab" << true << tehran << "done"
                                               << "";
    QTest::newRow("Backtab goes round the other way") << "city"
                                                      << "Space Backtab" << true << tehran << "done"
                                                      << "";
    QTest::newRow("Tab Tab Space presses done, not submit") << "city"
                                                            << "Space Down Tab Tab Space" << false << shiraz << "city"
                                                            << "";
    QTest::newRow("Escape in the list cancels") << "city"
                                                << "Space Down Escape" << false << tehran << "city"
                                                << "";
    QTest::newRow("Escape on a button cancels") << "city"
                                                << "Space Down Tab Tab Escape" << false << tehran << "city"
                                                << "";
    QTest::newRow("Return on cancel cancels") << "city"
                                              << "Space Down Tab Return" << false << tehran << "city"
                                              << "";
    QTest::newRow("Tab after choosing moves on") << "city"
                                                 << "Space Down Return Tab" << false << shiraz << "gender"
                                                 << "";
    // 'A' types "a" into the paragraph, Tab moves the focus to the city field, and 'B' then
    // changes neither the city nor the paragraph.
    QTest::newRow("Tab in the paragraph moves on") << "bio"
                                                   << "A Tab B" << false << tehran << "city"
                                                   << "a";
}

void TestFormKeys::keySequences()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    auto *city = qobject_cast<FeSingleSelect *>(element(QStringLiteral("city")));
    QVERIFY(city);
    QCOMPARE(city->getValue(), QStringLiteral("تهران"));
    QWidget *first = fieldOf(start);
    QVERIFY(first);
    // The test waits for the focus with QTRY because the focus can arrive after setFocus returns.
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    // The spy watches the submit button that sits behind the picker, so a key that reached the
    // form would show up here as a click.
    QSignalSpy submits(m_form->btnSubmit(), &QAbstractButton::clicked);

    // The focus widget is read again before each key, because the key before it may have moved the
    // focus; a null focus fails the check and names the key.
    for (const QString &name : keys.split(u' ')) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, qPrintable(name));
        QTest::keyClick(focus, keyNamed(name));
    }
    QTEST(city->picker()->isOpen(), "open");
    QTEST(city->getValue(), "city");
    QTEST(focusName(), "focus");
    QTEST(qobject_cast<FeParag *>(element(QStringLiteral("bio")))->getValue(), "bio");
    QCOMPARE(submits.count(), 0);
    // An empty filter on the list shows that no key sequence applied the filter.
    QCOMPARE(m_list->filter(), QJsonObject());
}

// A tap on another choice field while a picker is open ends the open one
// (keeping its choice) and opens the other: never two pickers stacked.
void TestFormKeys::onePickerAtATime()
{
    auto *city = qobject_cast<FeSingleSelect *>(element(QStringLiteral("city")));
    auto *gender = qobject_cast<FeSingleSelect *>(element(QStringLiteral("gender")));
    QVERIFY(city && gender);
    QTest::mouseClick(city->txtText(), Qt::LeftButton);
    QVERIFY(city->picker()->isOpen());
    // This moves the city picker to its second choice without pressing Enter; the city value
    // checked below as Shiraz shows that the gender tap kept this choice.
    city->picker()->turnTo(1);
    // The gender field's rectangle is mapped into form coordinates so it can be checked against
    // the picker view's geometry; if the view covered the field, the tap would land on the picker
    // instead.
    const QRect genderField(gender->txtText()->mapTo(m_form.get(), QPoint(0, 0)), gender->txtText()->size());
    QVERIFY(!genderField.intersects(city->picker()->pickerView()->geometry())); // in reach of the tap
    QTest::mouseClick(gender->txtText(), Qt::LeftButton);
    QVERIFY(gender->picker()->isOpen());
    QVERIFY(!city->picker()->isOpen());
    // Exactly one picker view is visible, which rules out a second picker stacked on the first.
    QCOMPARE(shownPickers(m_form.get()).size(), 1);
    QCOMPARE(city->getValue(), QStringLiteral("شیراز"));
    // The keys now belong to the open one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The Escape sent to the focus widget closed the gender picker, so the keys went to the picker
    // that was open.
    QVERIFY(!gender->picker()->isOpen());
    QCOMPARE(shownPickers(m_form.get()).size(), 0);
}

// This creates the application and runs each private slot in turn, calling init and cleanup around
// every case.
QTEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
