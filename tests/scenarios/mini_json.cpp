/*
 * Turns a text into a tree of json_value by recursive descent. parse_json puts a reader at
 * position 0, read_value picks a branch from the first character and calls itself for array items
 * and field values, and operator[] then looks fields up in the result. The reader's methods share
 * the position at, and leave it just past what they took. Errors go through fail, which throws
 * with the position and the whole text.
 */
#include "mini_json.h"

#include <cstdlib>
#include <stdexcept>

namespace {

struct reader {
    const std::string& text;
    size_t at = 0;

    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error("json: " + what + " at " + std::to_string(at) + " in " + text);
    }
    void skip_space() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            at++;
    }
    bool take(char c) {
        skip_space();
        if (at < text.size() && text[at] == c) {
            at++;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }
    // Compares no further than the word's own length: of nullx it takes null and leaves the x for
    // the caller to refuse.
    bool take_word(const char* word) {
        skip_space();
        std::string w(word);
        if (text.compare(at, w.size(), w) != 0) return false;
        at += w.size();
        return true;
    }

    std::string read_string() {
        expect('"');
        std::string s;
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\') fail("escapes are not used by the runner");
            s += text[at++];
        }
        if (at >= text.size()) fail("unterminated string");
        at++;
        return s;
    }

    json_value read_value() {
        json_value v;
        skip_space();
        if (at >= text.size()) fail("unexpected end");
        char c = text[at];
        if (c == '{') {
            at++;
            v.kind = json_value::object;
            if (take('}')) return v;
            do {
                std::string key = read_string();
                expect(':');
                // Checked before the value is read, so the position in the message is just past
                // the colon of the second key.
                if (v.fields.count(key)) fail("duplicate key " + key);
                v.key_order.push_back(key);
                v.fields[key] = read_value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            at++;
            v.kind = json_value::array;
            if (take(']')) return v;
            do v.items.push_back(read_value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = json_value::string;
            v.str = read_string();
        } else if (take_word("null")) {
            v.kind = json_value::null;
        } else if (take_word("true") || take_word("false")) {
            v.kind = json_value::boolean;
            // The word is already taken, so the characters before at tell the two apart: true ends
            // in ue and gives 1, false ends in se and gives 0.
            v.num = text[at - 1] == 'e' && text[at - 2] == 'u';
        } else {
            const char* start = text.c_str() + at;
            char* end = nullptr;
            v.num = strtod(start, &end);
            if (end == start) fail("bad value");
            v.kind = json_value::number;
            at += end - start;
        }
        return v;
    }
};

}  // namespace

const json_value& json_value::operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (kind != object || it == fields.end()) throw std::runtime_error("json: no key " + key);
    return it->second;
}

json_value parse_json(const std::string& text) {
    reader r{text};
    json_value v = r.read_value();
    r.skip_space();
    if (r.at != text.size()) r.fail("trailing text");
    return v;
}
