#pragma once

#include <QString>

// Request log texts with their secrets masked as "***":
// - JSON anywhere in the text (a body, a query value, a pretty-printed
//   object): the value under every key whose name contains "pass" (any case,
//   escapes in the name read), at any depth; an object or an array under such
//   a key is masked whole;
// - a form body or a URL's query: the value of every field whose name
//   contains "pass", and JSON inside a field's percent-encoded value;
// - a URL: its user information and its fragment.
// Texts that are not well formed are masked as far as they can be read.
//
// shortened() cuts, in a form body or a URL's query, every field value
// longer than MaxLoggedValue characters to its first characters followed by
// a marker of its full length ("…[12800 chars]"): an uploaded picture's
// Base64 is not written to the log whole. forLog() masks, then cuts.
class LogMask
{
public:
    static constexpr qsizetype MaxLoggedValue = 200;

    static QString maskSecrets(const QString &text);
    // Only the JSON rule.
    static QString maskJson(const QString &text);
    static QString shortened(const QString &text);
    static QString forLog(const QString &text);
};
