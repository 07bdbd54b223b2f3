#pragma once

// Outside text (a path, an argument) as a message quotes it: whole when short, else its beginning and
// its end around "...", so that a path of thousands of characters cannot crowd out of a fixed-size
// message buffer the reason that follows it. Cuts fall on whole UTF-8 characters.

#include <cstddef>
#include <string>

namespace text {

inline constexpr std::size_t kQuotedMax = 200;

inline std::string Shortened(const std::string& text, std::size_t max = kQuotedMax) {
    if (text.size() <= max)
        return text;
    auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t head = max / 3;
    while (head > 0 && isContinuation(head))
        --head;
    std::size_t tail = text.size() - (max - max / 3);
    while (tail < text.size() && isContinuation(tail))
        ++tail;
    return text.substr(0, head) + "..." + text.substr(tail);
}

} // namespace text
