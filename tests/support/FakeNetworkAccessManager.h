#pragma once

#include "FakeReply.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

// A QNetworkAccessManager that sends nothing: it answers every request from
// a route table and records every request, so that a test answers screens
// from fixture files and sees at once what was (or was not) sent.
//
//     FakeNetworkAccessManager net;          // the test owns it
//     NetworkAccess::setManager(&net);       // until it is destroyed
//     net.route("GET", "*//?cats", FakeNetworkAccessManager::file("shell/data/cats.json"));
//     net.route("POST", "*/like*", { FakeReply::Mode::NeverAnswer });
//     net.route("POST", "*/login*", { FakeReply::Mode::Held, 200, body }); // net.releaseHeld() answers
//     ...
//     QTRY_COMPARE(net.requests().size(), 1);
//
// A URL pattern matches the whole URL; "*" stands for any run of
// characters, everything else is literal. The route added last wins; a
// request that no route matches gets a 404 with an empty body. An empty
// method matches every method. Replies arrive after the event loop turns
// once; redirects are not followed; a "Set-Cookie" header goes into the
// manager's cookie jar. Main thread only.
class FakeNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QUrl url;
        QByteArray body;
        QNetworkRequest request;
    };

    // Makes the answer from the request (e.g. a page of a list by the
    // page number in the body).
    using Responder = std::function<FakeReply::Answer(const Request &request)>;

    explicit FakeNetworkAccessManager(QObject *parent = nullptr);

    void route(const QByteArray &method, const QString &urlPattern, const FakeReply::Answer &answer);
    void route(const QByteArray &method, const QString &urlPattern, Responder responder);
    void clearRoutes();

    // An answer with the bytes of a fixture file (a path under tests/, e.g.
    // "home/data/posts.json", or an absolute one). A missing file fails the
    // running test and answers with an empty body.
    static FakeReply::Answer file(const QString &fixture, int status = 200);
    static FakeReply::Answer bytes(const QByteArray &body, int status = 200);
    // The value of a field of a form body ("in=%7B...%7D&x=1"), decoded as a
    // site decodes a form ("+" is a space); empty when it is missing.
    static QString formValue(const QByteArray &body, const QByteArray &name);

    // Every request made since the start or the last clear, oldest first.
    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(const QByteArray &method) const;
    void clearRequests() { m_requests.clear(); }
    // The replies that have not finished yet (those that never answer, until
    // aborted).
    int pendingReplies() const;
    // Aborts the replies that have not finished yet (held ones and those
    // that never answer included).
    void abortPending();
    // Delivers the answers of the held replies (Mode::Held) so far, oldest
    // first; returns how many there were.
    int releaseHeld();

    // Runs the event loop until every answer due has been delivered and one
    // more full turn of the loop sent no new request: afterwards "nothing
    // (more) was sent" holds for everything the answers set going at once.
    // Work put off by timers with a delay is not waited for. False when that
    // quiet did not come within the time-out.
    bool settle(int timeoutMs = 5000);

signals:
    void requestMade(const QByteArray &method, const QUrl &url);

protected:
    QNetworkReply *createRequest(
        Operation operation, const QNetworkRequest &request, QIODevice *outgoingData = nullptr) override;

private:
    struct Route {
        QByteArray method;
        QRegularExpression url;
        Responder responder;
    };

    FakeReply::Answer answerFor(const Request &request) const;

    QList<Route> m_routes;
    QList<Request> m_requests;
};
