#pragma once

#include <QJsonValue>
#include <QString>

// How the account replies are read.
class AccountReplies
{
public:
    // The toast of a reply that carries no message.
    static QString invalidReplyText();

    // The truth of a "status" value: JSON true, a non-zero number, a text
    // that is a non-zero decimal number ("-1", "+2", "0.5", "1e3": a number
    // and its text read alike), or another text whose first character
    // (after blanks) is Y, y, T, t or 1-9.
    static bool isTrue(const QJsonValue &status);
    // A reply's "msg" as a toast text: a text as it is, a number in
    // decimal; anything else (absent, null, a container, an empty text)
    // gives invalidReplyText().
    static QString messageOf(const QJsonValue &reply);
};
