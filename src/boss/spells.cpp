// The values the spell routines keep, and the guard that every one of them
// is named in the table.
#include "boss/spells.h"

#include "core/field_count.h"

spell_saved_t spell_saved;

namespace {

// The values the rows name, or -1 when two rows name the same one.
constexpr int named_values() {
    int named = 0;
    for (const spell_row& a : spell_table)
        for (const spell_value& v : a.saved) {
            if (!v.name) continue;
            named++;
            for (const spell_row& b : spell_table)
                for (const spell_value& w : b.saved)
                    if (&v != &w && w.name && v.real == w.real && v.whole == w.whole) return -1;
        }
    return named;
}

}  // namespace

// The runner's hash and dump walk the rows: a value that no row names would
// be left out of both without a word.
static_assert(named_values() == field_count<spell_saved_t>(),
              "every field of spell_saved_t is named in exactly one row of spell_table");
