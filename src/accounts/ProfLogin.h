#pragma once

#include "core/GetDataDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// The site's log-in request. On a reply whose "error" is 1 it stores the
// session (the reply's "customer" and "meta", the user name and the
// password as typed, logged in) and then runs the completion on the
// target; on a refusal or a failure the target hears nothing. The reply's
// "msg" is shown as a short toast; a refusal without one says that the
// reply was unusable, a success without one shows nothing.
//
// The request owns this object until its reply has been handled; the
// target is watched, not held: a target destroyed meanwhile is not called.
// A session stored for a target that has gone (the reader left the screen
// before the reply) is still the reader's session: the page the screen
// would have returned to (an AccountHost, when given) rebuilds its side
// menu, so that the menu shows the reader logged in.
class ProfLogin : public GetDataDelegate
{
public:
    // Sends the request; returns at once. `ended` runs on the target after
    // every outcome (success, refusal, failure), once the reply has been
    // handled; `page` is the page whose side menu follows a session stored
    // after the target has gone.
    static void login(const QString &uname, const QString &pass, QObject *target, std::function<void()> selector,
        std::function<void()> ended = {}, QObject *page = nullptr);

    // A reader of one reply for the typed pair; the completion runs on the
    // target (when one is given, only while it exists).
    ProfLogin(const QString &uname, const QString &pass, QObject *target, std::function<void()> completion,
        std::function<void()> ended = {}, QObject *page = nullptr);

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;
    // Reads a reply document (see above).
    void handleResult(const QJsonValue &reply);

    static QString connectionProblemText();

private:
    bool targetAlive() const { return !m_hasTarget || tar; }
    void end();

    QString strUname;
    QString strPass;
    std::function<void()> selector;
    std::function<void()> m_ended;
    QPointer<QObject> tar;
    QPointer<QObject> m_page;
    bool m_hasTarget = false;
};
