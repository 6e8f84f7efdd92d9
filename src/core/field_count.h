// How many fields a record of plain values has: the guard of every list that
// must name each field of a record (the spells' saved values, the runner's
// state hash and dump). A field added later, even in padding that leaves the
// record's size as it was, changes the count and stops the build until the
// list names it.
#pragma once

namespace field_count_detail {

// Stands in for any one field: a number, an array or a record.
struct any_field {
    template <typename T>
    constexpr operator T() const {
        return T{};
    }
};

}  // namespace field_count_detail

// The longest list of braced values the record accepts, one per field (an
// array or a record inside it counts once).
template <typename T, typename... Given>
constexpr int field_count() {
    using field_count_detail::any_field;
    if constexpr (requires { T{{Given{}}..., {any_field{}}}; })
        return field_count<T, Given..., any_field>();
    else
        return static_cast<int>(sizeof...(Given));
}
