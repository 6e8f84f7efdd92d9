#include "replay/words.h"

#include <charconv>
#include <cstdio>

static std::string escaped(const std::string& text, size_t max, bool ascii_only) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < max; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || (ascii_only && c >= 0x80)) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (ascii_only && (c == '\\' || c == '\'')) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string quoted(const std::string& text, size_t max) {
    std::string out = "'" + escaped(text, max, true);
    if (text.size() > max) return out + "...' (" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

std::string shown_path(const std::string& path) {
    return escaped(path, path.size(), false);
}

// Whole decimal numbers only: "12abc", "-3" and "" are all refused, so a
// typo never quietly becomes a different run.
uint64_t parse_number(const std::string& option, const std::string& text, uint64_t min,
                      uint64_t max) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        throw usage_error(option + ": " + quoted(text) + " is not a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
    return value;
}
