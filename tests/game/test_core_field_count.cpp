// The count that guards the lists of a record's fields (the spells' saved
// values, the runner's hash and dump). Checked as the build compiles: a
// wrong count would let a field slip out of the hash unseen.
#include <gtest/gtest.h>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/field_count.h"
#include "field/bullet.h"

namespace {

// An int after a double leaves four bytes of padding at the end; a field
// put there keeps the size, and must still change the count.
struct padded {
    int a;
    double b;
    int c;
};
struct padded_with_one_more {
    int a;
    double b;
    int c;
    int in_the_padding;
};
static_assert(sizeof(padded) == sizeof(padded_with_one_more));

}  // namespace

TEST(FieldCount, CountsFieldsNotBytesNorArrayElements) {
    static_assert(field_count<padded>() == 3);
    static_assert(field_count<padded_with_one_more>() == 4);
    // An array and a record inside a record count once each.
    static_assert(field_count<shot_group>() == 5);
    static_assert(field_count<spell_work_t>() == 5);
    static_assert(field_count<boss_t>() == 12);
    SUCCEED();
}
