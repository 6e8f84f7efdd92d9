// The boss's spells. spell_table below is the one place a spell is named:
// the boss runs its routine, the spell select screen lists its label, name
// and description in the table's order, and the runner's hash and dump read
// the values it keeps, through the names its row gives them.
#pragma once

// What the spell routines keep from one frame to the next, beside
// spell_work: plain doubles and ints, each named in its spell's row, with
// their values at start-up. The new game resets only snow_line.
struct spell_saved_t {
    double spiral_radius = 0, spiral_cx = 0, spiral_cy = 0;  // the spiral's emitter path
    double crush_x = 0, crush_y = 0;                         // the crush's saved point
    double snow_line = 0;                                    // where snow settles
    int flower_core = 0;                                     // slot of the flower's core
    int ring_count_a = 0, ring_count_b = 0;                  // rings fired this period
    int ring_radius = 35;                                    // radius of the next pair of rings
};

extern spell_saved_t spell_saved;

// One value of spell_saved, by its name: either `real` or `whole` is set.
struct spell_value {
    const char* name;
    double* real;
    int* whole;
};

constexpr spell_value saved_value(const char* name, double& v) {
    return {name, &v, nullptr};
}
constexpr spell_value saved_value(const char* name, int& v) {
    return {name, nullptr, &v};
}
// The value of spell_saved named after its own field.
#define SPELL_SAVED(field) saved_value(#field, spell_saved.field)

enum { SPELL_VALUES_MAX = 4 };

struct spell_row {
    const char* label;        // in the select screen's list
    const char* name;         // shown under the list while highlighted
    const char* description;  // shown under the name
    void (*routine)();        // run once a frame while the spell lasts
    // Its values in spell_saved; the rest of the rows have no name.
    spell_value saved[SPELL_VALUES_MAX] = {};
};

void spell_random();
void spell_whirl();
void spell_spiral();
void spell_crush();
void spell_snow();
void spell_superball();
void spell_flower();
void spell_rings();
void spell_division();

// In the order of the spell select list, so spell_choice indexes it directly.
inline constexpr spell_row spell_table[] = {
    {.label = "stage1",
     .name = "ランダムネス",
     .description = "ランダムな弾がランダムに生成される．運ゲーだけど比較的簡単...なはず",
     .routine = spell_random},
    {.label = "stage2",
     .name = "渦巻き",
     .description = "波がグルグルグルグル…．sinとcosの描く美しさ.",
     .routine = spell_whirl},
    {.label = "stage3",
     .name = "螺旋",
     .description = "螺旋から生成される小玉．こっちも小玉の動きはランダムなんで運ゲー",
     .routine = spell_spiral,
     .saved = {SPELL_SAVED(spiral_radius), SPELL_SAVED(spiral_cx), SPELL_SAVED(spiral_cy)}},
    {.label = "stage4",
     .name = "握りつぶし",
     .description = "自機に向かってくる弾を避け続けろ！避けた後の弾にも注意！",
     .routine = spell_crush,
     .saved = {SPELL_SAVED(crush_x), SPELL_SAVED(crush_y)}},
    {.label = "stage5",
     .name = "雪",
     .description = "雪が積もっていくよ！スペック低いと，どんどん重くなっていくかも．",
     .routine = spell_snow,
     .saved = {SPELL_SAVED(snow_line)}},
    {.label = "stage6",
     .name = "スーパーボール",
     .description = "跳ねる！物理法則を無視して跳ねるたびに高さが増えていくので注意！",
     .routine = spell_superball},
    {.label = "stage7",
     .name = "花",
     .description = "螺旋が8つ重なることで花っぽいものが描かれるんだ",
     .routine = spell_flower,
     .saved = {SPELL_SAVED(flower_core)}},
    {.label = "stage8",
     .name = "わっか",
     .description = "わっかの間も受けられるよ！パクリとか言わない",
     .routine = spell_rings,
     .saved = {SPELL_SAVED(ring_count_a), SPELL_SAVED(ring_count_b), SPELL_SAVED(ring_radius)}},
    {.label = "stage9",
     .name = "細胞分裂",
     .description = "中玉から一気に分裂して小玉が出てくるよ！",
     .routine = spell_division},
};

constexpr int SPELL_COUNT = sizeof spell_table / sizeof spell_table[0];

// Calls visit(name, value) for each value of spell_saved, in the table's
// order: a double or an int, as the record holds it.
template <typename Visit>
void visit_spell_saved(Visit&& visit) {
    for (const spell_row& spell : spell_table)
        for (const spell_value& v : spell.saved) {
            if (v.real) visit(v.name, *v.real);
            if (v.whole) visit(v.name, *v.whole);
        }
}
