#pragma once

#include <string>
#include <utility>
#include <vector>

// Decodes query strings and form bodies the way a PHP site does: fields are
// split on "&", the first "=" splits name and value, "+" is a space and
// "%XX" is the byte XX (a "%" not followed by two hex digits stays as it is).
class FormCodec
{
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static std::string decode(const std::string &text);
    static Fields parse(const std::string &text);
    // Percent-encodes every byte but ASCII letters, digits and "-_.~".
    static std::string encode(const std::string &text);
};
