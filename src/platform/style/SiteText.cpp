/*
 * Removes the direction overrides from a site text and wraps whatever controls remain in a
 * first-strong isolate; withoutIsolate() strips exactly that wrapping again.
 */
#include "platform/style/SiteText.h"

#include <algorithm>

namespace
{
constexpr char16_t LeftToRightOverride = 0x202D;
constexpr char16_t RightToLeftOverride = 0x202E;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    // U+202A to U+202E are the embeddings, the overrides and their pop; U+2066 to U+2069 are the
    // isolates and their pop.
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}
} // namespace

bool SiteText::hasDirectionControls(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isDirectionControl);
}

QString SiteText::isolated(const QString &text)
{
    if (!hasDirectionControls(text))
        return text;
    QString kept = text;
    kept.removeIf([](QChar c) { return c == LeftToRightOverride || c == RightToLeftOverride; });
    if (!hasDirectionControls(kept))
        return kept;
    return QChar(FirstStrongIsolate) + kept + QChar(PopDirectionalIsolate);
}

QStringView SiteText::withoutIsolate(QStringView text)
{
    // Only one layer is removed, and only when the isolate pair stands at both ends.
    if (text.size() >= 2 && text.front() == QChar(FirstStrongIsolate) && text.back() == QChar(PopDirectionalIsolate))
        return text.mid(1, text.size() - 2);
    return text;
}
