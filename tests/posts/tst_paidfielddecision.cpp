// The decisions of a tap on a custom field: the first step by the field and
// the reader's log-in, then, with the fresh paid-content state, opening or
// the purchases offered.
#include "posts/ObjPostMeta.h"
#include "posts/PaidFieldDecision.h"

#include <QtTest>

using Decision = PaidFieldDecision;

// Table-driven test of PaidFieldDecision. Each row sets a post meta's vip flag and single price,
// then checks the first step a tap takes for a logged-in or logged-out reader. When that step asks
// for the paid state, the row also checks whether the field opens or which purchases are offered.
class TestPaidFieldDecision : public QObject
{
    Q_OBJECT

private slots:
    // step: "open", "log in" or "ask"; outcome (after asking): "open" or the
    // offers, "renew" and "single" in the sheet's order.
    void tap_data()
    {
        // vip and single go into ObjPostMeta and make the field. loggedIn drives atTap. days and
        // bought form the PaidState, which is read only when the step is "ask".
        QTest::addColumn<bool>("vip");
        QTest::addColumn<int>("single");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("bought");
        // For rows whose step is not "ask", outcome is left empty: tap() returns before it
        // compares it.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("outcome");

        // With no vip flag and a single price of 0, the field opens at once, even for a reader who
        // is logged out, so the later columns are never read.
        QTest::newRow("free, logged out") << false << 0 << false << 0 << false << "open"
                                          << "open";
        // A negative single price counts as free. It gives the same open step as a price of 0, for
        // a logged-in reader too.
        QTest::newRow("free, price below 1") << false << -5 << true << 0 << false << "open"
                                             << "open";
        // A paid field and a logged-out reader stop at "log in", whatever the days or bought
        // values; the subscribers' row even has 12 days left.
        QTest::newRow("subscribers', logged out") << true << 0 << false << 12 << false << "log in"
                                                  << "";
        QTest::newRow("single, logged out") << false << 5000 << false << 0 << true << "log in"
                                            << "";
        // Subscription rows: any positive number of days left opens the field, 1 included. 0 days
        // and negative days both lead to offering "renew" only.
        QTest::newRow("subscribers', 12 days") << true << 0 << true << 12 << false << "ask"
                                               << "open";
        QTest::newRow("subscribers', 1 day") << true << 0 << true << 1 << false << "ask"
                                             << "open";
        QTest::newRow("subscribers', 0 days") << true << 0 << true << 0 << false << "ask"
                                              << "renew";
        QTest::newRow("subscribers', days below 0") << true << 0 << true << -3 << false << "ask"
                                                    << "renew";
        // Single-price rows: bought opens the field, and not bought offers only "single".
        // Subscription days do not open a field that has no vip flag: the row with 30 days still
        // offers "single".
        QTest::newRow("single, bought") << false << 5000 << true << 0 << true << "ask"
                                        << "open";
        QTest::newRow("single, not bought") << false << 5000 << true << 0 << false << "ask"
                                            << "single";
        QTest::newRow("single, not bought, subscriber") << false << 5000 << true << 30 << false << "ask"
                                                        << "single";
        // A price of 1 already counts as paid (the step is "ask"), unlike the free rows at 0 and
        // below. With bought set, it opens.
        QTest::newRow("single at 1, bought") << false << 1 << true << 0 << true << "ask"
                                             << "open";
        // A field that is both vip and priced offers both purchases, the subscription first, as
        // "renew|single". Either days above 0 or a single purchase is enough to open it.
        QTest::newRow("both ways, nothing") << true << 12000 << true << 0 << false << "ask"
                                            << "renew|single";
        QTest::newRow("both ways, subscriber") << true << 12000 << true << 5 << false << "ask"
                                               << "open";
        QTest::newRow("both ways, bought singly") << true << 12000 << true << 0 << true << "ask"
                                                  << "open";
    }

    // Builds the field from the meta and checks the free test against the meta's own. It maps the
    // first step to its row name, and only for AskPaidState compares the opening decision or the
    // joined offers.
    void tap()
    {
        QFETCH(bool, vip);
        QFETCH(int, single);
        QFETCH(bool, loggedIn);
        QFETCH(int, days);
        QFETCH(bool, bought);
        QFETCH(QString, step);
        QFETCH(QString, outcome);

        ObjPostMeta meta;
        meta.setVip(vip);
        meta.setSingle(single);
        const Decision::Field field = Decision::fieldOf(meta);
        // Decision::isFree on the derived field must agree with ObjPostMeta::isFree, so the two
        // free rules cannot drift apart.
        QCOMPARE(Decision::isFree(field), meta.isFree());

        const Decision::Step first = Decision::atTap(field, loggedIn);
        // Any step other than Open and AskToLogIn is named "ask", so a new step value would show
        // up as "ask".
        const QString stepName = first == Decision::Step::Open ? QStringLiteral("open")
            : first == Decision::Step::AskToLogIn              ? QStringLiteral("log in")
                                                               : QStringLiteral("ask");
        QCOMPARE(stepName, step);
        // Open and log-in steps have no paid state to check and no offers to compare.
        if (first != Decision::Step::AskPaidState)
            return;

        // The PaidState takes the days left first and then whether the field was bought singly.
        const bool opens = Decision::opens(field, Decision::PaidState { days, bought });
        QStringList offered;
        // Offers are named in the order offers() returns them, so the joined text also checks that
        // order.
        for (const Decision::Offer offer : Decision::offers(field))
            offered.append(offer == Decision::Offer::Subscription ? QStringLiteral("renew") : QStringLiteral("single"));
        // When the field opens, the expected outcome is "open" whatever is offered. Otherwise it
        // is the offer names joined by "|".
        QCOMPARE(opens ? QStringLiteral("open") : offered.join(QLatin1Char('|')), outcome);
        QVERIFY(!offered.isEmpty()); // a paid field always has a purchase to offer
    }
};

// Runs without a GUI application, since only plain values are tested.
QTEST_GUILESS_MAIN(TestPaidFieldDecision)
#include "tst_paidfielddecision.moc"
