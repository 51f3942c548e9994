/*
 * Converts between raw text and URL form encoding. parse splits a query or form body into ordered
 * name/value pairs and runs decode on each side, while encode percent-encodes text for output.
 */
#include "FormCodec.h"

namespace
{

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string FormCodec::decode(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "+" becomes a space before any percent decoding, so "a%2Bb+c" decodes to "a+b c".
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

FormCodec::Fields FormCodec::parse(const std::string &text)
{
    Fields fields;
    size_t start = 0;
    // "<=" lets the last piece after the final "&" be read, while pieces left empty by "&&" or a
    // trailing "&" are skipped. Example: "a=1&b&c=x%20y" gives (a,"1"), (b,""), (c,"x y").
    // Repeated names are all kept, in order.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(decode(piece), std::string());
            else
                fields.emplace_back(decode(piece.substr(0, eq)), decode(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

std::string FormCodec::encode(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned char keeps the shifts right for bytes above 127, so byte 0xC3
    // becomes "%C3". A space becomes "%20", never "+".
    for (unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~';
        if (keep) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}
