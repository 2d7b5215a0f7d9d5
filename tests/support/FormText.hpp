#pragma once
// Reading an HTTP form body (name=value pairs joined by '&', each side URI-encoded with '+' for
// a space), as the test servers receive them.
#include <cstddef>
#include <map>
#include <string>

namespace testing_support {

/// One side of a pair, decoded.
inline std::string decodeFormText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += text[i];
    }
    return out;
}

/// The body's pairs by name; a part without '=' is left out.
inline std::map<std::string, std::string> parseFormText(const std::string& body)
{
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos)
            pairs[decodeFormText(pair.substr(0, eq))] = decodeFormText(pair.substr(eq + 1));
        start = end + 1;
    }
    return pairs;
}

} // namespace testing_support
