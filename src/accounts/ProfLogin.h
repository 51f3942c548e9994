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
// "msg" is shown as a short toast whatever the outcome.
//
// The request owns this object until its reply has been handled; the
// target is watched, not held: a target destroyed meanwhile is not called.
class ProfLogin : public GetDataDelegate
{
public:
    // Sends the request; returns at once.
    static void login(const QString &uname, const QString &pass, QObject *target, std::function<void()> selector);

    // A reader of one reply for the typed pair; the completion runs on the
    // target (when one is given, only while it exists).
    ProfLogin(const QString &uname, const QString &pass, QObject *target, std::function<void()> completion);

    void onCompleteData(const QByteArray &data, const QString &str_data) override;
    void onError(int code) override;
    // Reads a reply text (see above).
    void handleResult(const QString &text);

    static QString connectionProblemText();

private:
    QString strUname;
    QString strPass;
    std::function<void()> selector;
    QPointer<QObject> tar;
    bool m_hasTarget = false;
};
