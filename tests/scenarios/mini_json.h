// Just enough JSON to read the runner's dump and bench lines.
#pragma once

#include <map>
#include <string>
#include <vector>

struct json_value {
    enum kind_t { null, boolean, number, string, array, object } kind = null;
    double num = 0;
    std::string str;
    std::vector<json_value> items;
    std::map<std::string, json_value> fields;
    std::vector<std::string> key_order;  // object keys as written

    // A field of an object; throws when it is missing.
    const json_value& operator[](const std::string& key) const;
    int as_int() const { return static_cast<int>(num); }
};

// Throws std::runtime_error on anything malformed or trailing.
json_value parse_json(const std::string& text);
