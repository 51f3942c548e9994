#pragma once

#include "core/GetDataDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class HttpTransfer;
class QUrl;

// One HTTP request for a caller, its outcome reported to the delegate on the
// main thread. The body is decoded and parsed once before the delegate gets
// it (FetchedReply): on the main thread for a body up to ParseOffThreadBytes,
// on the ReplyWorker's thread for a larger one, so that a reply near the cap
// never holds the main thread; what the delegate did not keep of a large
// reply is freed there too, and the memory given back. Outcomes reach the delegate
// in the order their requests ended, whether or not a parse ran in between. A
// GET succeeds whenever any HTTP answer arrives (its body is delivered even
// for an error status); a POST succeeds only with status 200 and a whole
// body. On failure the fetcher shows its own message bar, then calls
// onError(-1). Only http and https URLs are fetched; any other text fails as
// an unreachable address. Outcomes are always delivered later from the event
// loop, never from within get()/getByPost(). The URL text is sent as it is,
// except that Qt's HTTP stack merges runs of "/" in the path (the doubled
// slash after the site root); the query goes unchanged.
//
// Requests go out through HttpTransfer: redirects are followed within http
// and https, each hop with the cookies of its own host; a request that has
// not ended within NetworkAccess::requestDeadlineMs() fails like one that got
// no answer. A request that changes something on the site (every POST, and
// the GETs that send a comment or an account action) reaches the site at most
// once: when its connection is lost it fails rather than going out again.
//
// Ownership of the fetcher:
// - Held by its caller (a member, a Qt child of the screen, a unique_ptr):
//   destroying it cancels its requests in flight; nothing is delivered and no
//   bar is shown.
// - Made with GetData::create(): every request in flight holds the fetcher
//   until its outcome has been delivered, so the caller may drop its
//   reference right after starting the request (fire and forget). A fetcher
//   made this way must not be given a Qt parent.
//
// Ownership of the delegate:
// - setGdata_delegate(GetDataDelegate *): not owned. A delegate that is a
//   QObject (a screen) is watched: once it is destroyed it receives nothing.
//   A delegate that is not a QObject must outlive the fetcher.
// - setGdata_delegate(std::shared_ptr<GetDataDelegate>): held by the fetcher
//   for its whole life. With create(), a delegate that nobody else holds is
//   thus kept alive by its request until delivery and released after it.
//
// Typical uses:
//   // a screen that keeps its fetcher
//   m_getData = new GetData(this);
//   m_getData->setGdata_delegate(this);
//   m_getData->get(LInkMaker().getSetting());
//
//   // fire and forget, with or without a delegate of its own
//   auto request = GetData::create();
//   request->setGdata_delegate(std::make_shared<SomeRecorder>());
//   request->getByPost(url, body);
//
// A fetcher whose delegate walks a large parsed document into plain values
// can have that walk done with the parse (setReplyParser); the delegate then
// finds the result in FetchedReply::parsed.
class GetData : public QObject, public std::enable_shared_from_this<GetData>
{
    Q_OBJECT
public:
    explicit GetData(QObject *parent = nullptr);
    ~GetData() override;

    // A fetcher kept alive by its requests in flight (see above).
    static std::shared_ptr<GetData> create();

    // A body larger than this is decoded and parsed on a worker thread.
    static constexpr qsizetype ParseOffThreadBytes = 256 * 1024;

    // Makes the plain values that a delegate wants from a reply: called with
    // every body this fetcher delivers, its text and JSON already filled in,
    // before the delegate is called; the result goes to FetchedReply::parsed.
    // It runs on a worker thread for a large body, so it may use only plain
    // data (no QObject, no widget, nothing of the caller's that is not
    // thread-safe). It is not called once the fetcher is destroyed.
    using ReplyParser = std::function<std::any(const FetchedReply &reply)>;
    void setReplyParser(ReplyParser parser) { m_replyParser = std::move(parser); }

    // Whether the replies delivered carry their body as text
    // (FetchedReply::text, true by default). A delegate that reads only the
    // bytes and the JSON turns it off: the text of a body near the reply cap
    // is as large as the body or twice it.
    void setWantsText(bool wants) { m_wantsText = wants; }
    bool wantsText() const { return m_wantsText; }

    // Starts a GET; returns at once.
    void get(const QString &url);
    // Starts a POST with body as a form body ("application/x-www-form-urlencoded"); returns at once.
    void getByPost(const QString &url, const QString &parms);
    // The message bar of a failed POST: "کد:<code>" / "خطا در اتصال به سرور".
    void showError(long code);

    GetDataDelegate *gdata_delegate() const;
    void setGdata_delegate(GetDataDelegate *delegate);
    void setGdata_delegate(std::shared_ptr<GetDataDelegate> delegate);

    // The URL text of the request most recently started on this fetcher.
    QString URL() const { return m_url; }
    void setURL(const QString &url) { m_url = url; }

    // The HTTP status of the reply being (or last) delivered, so that a
    // caller can refuse an error page that a GET delivers; 0 when no HTTP
    // answer arrived, and while a new request is in flight.
    int status() const { return m_status; }

    // The text of a log line with its secrets masked (see LogMask).
    static QString maskSecrets(const QString &text);

private:
    enum class Method { Get, Post };

    void start(Method method, const QString &url, const QString &parms);
    void finish(HttpTransfer *transfer, Method method, const std::shared_ptr<GetData> &hold);
    // True for a request that changes something on the site: it is sent at
    // most once, never again by the HTTP layer after a lost connection.
    static bool changesSite(Method method, const QUrl &url);
    struct Outcome;
    struct ParseJob;
    // Queues the outcome of a request that ended; delivered in order by drain().
    void queue(std::shared_ptr<Outcome> outcome);
    void parsed(const std::shared_ptr<ParseJob> &job);
    void drain();
    void deliver(Outcome &outcome);
    static void releaseOffThread(FetchedReply &&reply);
    void failWithoutAnswer(Method method);
    void deliverError();

    QString m_url;
    int m_status = 0;
    GetDataDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // set when the delegate is a QObject
    bool m_delegateIsObject = false;
    std::shared_ptr<GetDataDelegate> m_ownedDelegate;
    QList<QPointer<HttpTransfer>> m_transfers;
    ReplyParser m_replyParser;
    bool m_wantsText = true;
    // Outcomes not yet delivered, oldest first; the first waits for its parse.
    std::deque<std::shared_ptr<Outcome>> m_outcomes;
    bool m_draining = false;
};
