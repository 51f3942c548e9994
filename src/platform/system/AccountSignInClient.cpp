/*
 * Counts each sign-out and announces it to listeners through signedOut().
 */
#include "platform/system/AccountSignInClient.h"

AccountSignInClient *AccountSignInClient::sharedInstance()
{
    static AccountSignInClient client;
    return &client;
}

void AccountSignInClient::signOut()
{
    ++m_signOuts;
    emit signedOut();
}
