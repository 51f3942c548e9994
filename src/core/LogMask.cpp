/*
 * Masks secrets in request texts meant for the log and cuts long field values, without parsing
 * anything into a tree. Each step scans the text directly. maskJson() finds quoted keys with
 * stringEnd() and skips their values with valueEnd(). maskSecrets() runs maskJson() over the whole
 * text first, then splits off a URL's authority, query and fragment and hands query or form fields
 * to maskFields(). maskFields() decodes each field and runs maskJson() on it again. shortened()
 * splits the same way and cuts values in shortenedFields().
 */
#include "core/LogMask.h"

#include "core/LInkMaker.h"

#include <QStringList>
#include <QUrl>

namespace
{

const QString Masked = QStringLiteral("***");

// A plain substring test, so "Password", "PASSCODE" and "passport" all count as secret.
bool isSecretName(const QString &name)
{
    return name.contains(QLatin1String("pass"), Qt::CaseInsensitive);
}

qsizetype skipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

// Maps the letter after a backslash to its control character; any other letter, such as '"', '\\'
// or '/', stands for itself.
QChar escaped(QChar c)
{
    switch (c.unicode()) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return c;
    }
}

// The index just past the JSON string that opens at `from`, or the text's
// end when it never closes; its characters, escapes read, go to decoded.
qsizetype stringEnd(const QString &text, qsizetype from, QString *decoded = nullptr)
{
    qsizetype at = from + 1;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'"')
            return at + 1;
        if (c == u'\\' && at + 1 < text.size()) {
            const QChar e = text.at(at + 1);
            bool ok = false;
            const ushort code = e == u'u' ? text.mid(at + 2, 4).toUShort(&ok, 16) : 0;
            if (ok && at + 6 <= text.size()) {
                if (decoded)
                    decoded->append(QChar(code));
                at += 6;
            } else {
                if (decoded)
                    decoded->append(escaped(e));
                at += 2;
            }
            continue;
        }
        if (decoded)
            decoded->append(c);
        ++at;
    }
    return text.size();
}

// The index just past the JSON value that starts at `from`: a string, an
// object or array (to its matching end), or a bare word.
qsizetype valueEnd(const QString &text, qsizetype from)
{
    if (from >= text.size())
        return from;
    const QChar first = text.at(from);
    if (first == u'"')
        return stringEnd(text, from);
    if (first == u'{' || first == u'[') {
        // Counts braces and brackets together without matching their kinds. Strings are skipped
        // whole, so a "}" inside a string does not close anything.
        int depth = 0;
        qsizetype at = from;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c == u'"') {
                at = stringEnd(text, at);
                continue;
            }
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                if (--depth == 0)
                    return at + 1;
            }
            ++at;
        }
        return text.size();
    }
    // A bare word such as true, 12 or null ends at the first comma, closing bracket or white
    // space.
    qsizetype at = from;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u',' || c == u'}' || c == u']' || c.isSpace())
            break;
        ++at;
    }
    return at;
}

QString maskFields(const QString &fields)
{
    QStringList parts = fields.split(u'&');
    for (QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        // Field names are compared in their decoded form, so "pass%77ord=x" is masked as well.
        const QString name = QUrl::fromPercentEncoding(part.left(eq).toUtf8());
        if (isSecretName(name)) {
            part = part.left(eq + 1) + Masked;
            continue;
        }
        const QString decoded = QUrl::fromPercentEncoding(part.mid(eq + 1).toUtf8());
        const QString masked = LogMask::maskJson(decoded);
        // Only a field whose JSON really changed is rewritten, and it is re-encoded with
        // inValue(). Every other field keeps its original bytes.
        if (masked != decoded)
            part = part.left(eq + 1) + LInkMaker::inValue(masked);
    }
    return parts.join(u'&');
}

// "scheme://" when the text starts with one, else -1: the index of the
// authority.
qsizetype authorityStart(const QString &text)
{
    const qsizetype mark = text.indexOf(QLatin1String("://"));
    if (mark <= 0)
        return -1;
    // Accepts only ASCII letters, digits, "+", "-" and "." before "://". Anything else means the
    // text is not a URL with a scheme.
    for (qsizetype at = 0; at < mark; ++at) {
        const QChar c = text.at(at);
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 127)
            return -1;
    }
    return mark + 3;
}

QString shortenedFields(const QString &fields)
{
    QStringList parts = fields.split(u'&');
    for (QString &part : parts) {
        const qsizetype start = part.indexOf(u'=') + 1; // the whole part when it has no name
        const qsizetype length = part.size() - start;
        if (length <= LogMask::MaxLoggedValue)
            continue;
        qsizetype keep = LogMask::MaxLoggedValue;
        // Not inside a percent escape.
        const qsizetype percent = part.lastIndexOf(u'%', start + keep - 1);
        // Moves the cut back when a "%" falls among the last two kept characters. For example,
        // with start 3 and a "%" at index 201 (start + 198), keep becomes 198, so no half escape
        // such as "%4" is left.
        if (percent >= start && percent > start + keep - 3)
            keep = percent - start;
        part = part.left(start + keep) + QStringLiteral("…[%1 chars]").arg(length);
    }
    return parts.join(u'&');
}

} // namespace

QString LogMask::shortened(const QString &text)
{
    const qsizetype question = text.indexOf(u'?');
    // A text with a scheme but no "?" has no query to cut and is returned unchanged. A text with
    // neither is treated as a form body.
    const bool isUrl = authorityStart(text) >= 0 || question >= 0;
    if (!isUrl)
        return shortenedFields(text);
    if (question < 0)
        return text;
    // The fragment is split off first so that it is neither cut nor read as a field.
    QString query = text.mid(question + 1);
    QString fragment;
    const qsizetype hash = query.indexOf(u'#');
    if (hash >= 0) {
        fragment = query.mid(hash);
        query.truncate(hash);
    }
    return text.left(question + 1) + shortenedFields(query) + fragment;
}

QString LogMask::forLog(const QString &text)
{
    // Masking runs first, while every JSON value and field is still whole, so it can find and
    // replace secrets before a value is cut to its length marker.
    return shortened(maskSecrets(text));
}

QString LogMask::maskJson(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.at(at) != u'"') {
            ++at;
            continue;
        }
        QString name;
        // Every string is read with its escapes decoded, but only a string followed by ":" is
        // treated as a key. A non-key string is skipped whole, so quotes inside it never start a
        // new match.
        const qsizetype end = stringEnd(text, at, &name);
        const qsizetype colon = skipSpace(text, end);
        if (colon < text.size() && text.at(colon) == u':' && isSecretName(name)) {
            const qsizetype value = skipSpace(text, colon + 1);
            const qsizetype valueStop = valueEnd(text, value);
            if (valueStop > value) {
                out += QStringView(text).mid(copied, value - copied);
                out += u'"' + Masked + u'"';
                // A secret key's value is replaced and scanning resumes after it, so nested keys
                // inside that value are never visited. For example, {"password": {"a": 1}} becomes
                // {"password": "***"}.
                copied = at = valueStop;
                continue;
            }
        }
        at = end;
    }
    // Nothing was masked, so the original text is returned as it is.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString LogMask::maskSecrets(const QString &text)
{
    const QString raw = maskJson(text);
    QString head;
    QString rest = raw;
    const qsizetype authority = authorityStart(raw);
    if (authority >= 0) {
        qsizetype authorityEnd = authority;
        while (authorityEnd < raw.size() && !QStringLiteral("/?#").contains(raw.at(authorityEnd)))
            ++authorityEnd;
        QString hostPart = raw.mid(authority, authorityEnd - authority);
        const qsizetype at = hostPart.lastIndexOf(u'@');
        if (at >= 0)
            hostPart = Masked + hostPart.mid(at);
        head = raw.left(authority) + hostPart;
        rest = raw.mid(authorityEnd);
    }
    // A text with no scheme and no "?" is treated as a form body, so all of its fields are
    // checked.
    const bool isUrl = authority >= 0 || rest.contains(u'?');
    if (!isUrl)
        return maskFields(raw);

    QString fragment;
    // A non-empty fragment becomes "#***", while a bare "#" is kept. It is removed before the "?"
    // search, so a "?" inside the fragment is never taken for a query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        fragment = hash + 1 < rest.size() ? u'#' + Masked : QStringLiteral("#");
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0)
        rest = rest.left(question + 1) + maskFields(rest.mid(question + 1));
    return head + rest + fragment;
}
