/*
 * Turns untrusted text into numbers or into text fit for one-line messages and shell commands. One
 * shared byte-by-byte escaper serves both the quoted form and the path form, which differ in how
 * much they escape and whether they cut. Number parsing reports a refused word through the quoted
 * form, so a control byte in it cannot break the message. The shell form has its own escaping,
 * because a shell must read back the exact word.
 */
#include "replay/words.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

// max counts input bytes, so the result can be up to four times longer. Without ascii_only, UTF-8
// bytes, backslashes and quotes pass unchanged.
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
    // Appended in place: "'" + a std::string makes GCC 12 at -O3 warn
    // (-Wrestrict) about a copy inside the standard library.
    std::string out = "'";
    out += escaped(text, max, true);
    // The dots stay inside the quotes: 40 bytes with max 32 end in ...' (40 bytes).
    if (text.size() > max) return out + "...' (" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

std::string with_commas(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); i++) {
        // For 7200, three digits remain at i = 1, giving 7,200.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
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
    // from_chars reports overflow in ec and stops at the first non-digit, so ptr must reach the
    // end.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        throw usage_error(option + ": " + quoted(text) + " is not a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
    return value;
}

std::string shell_word(const std::string& word) {
    bool plain = !word.empty(), control = false;
    for (unsigned char c : word) {
        if (c < 0x20 || c == 0x7f) control = true;
        // strchr also finds the terminating NUL, so a zero byte is ruled out first.
        if (!isalnum(c) && (c == 0 || !strchr("@%+=:,./_-", c))) plain = false;
    }
    if (plain) return word;
    if (!control) {
        std::string out = "'";
        // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    std::string out = "$'";
    for (unsigned char c : word) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}
