#pragma once

#include <QObject>

// The account sign-in client. No sign-in is ever started here; the client is
// only told to sign out at every log-out, so that a sign-in of the account
// service could not outlive the session. Tests read the sign-outs through
// signOutCount() or the signedOut() signal.
class AccountSignInClient : public QObject
{
    Q_OBJECT
public:
    static AccountSignInClient *sharedInstance();

    // Forgets the signed-in account locally.
    void signOut();

    int signOutCount() const { return m_signOuts; }
    void resetSignOutCount() { m_signOuts = 0; } // tests

signals:
    void signedOut();

private:
    AccountSignInClient() = default;
    int m_signOuts = 0;
};
