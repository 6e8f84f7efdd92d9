// Faces that stand in when the named ones are missing: each case swaps in a
// font configuration that holds only a few of this machine's font files.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/fonts.h"
#include "support.h"

namespace {

// Checks which font is chosen, and what is said on standard error, when the wanted faces are
// absent or broken. StandIn::only builds a fontconfig configuration from a few font files, makes
// it current and restarts the font module; a test then asks zk::font_for for a face and compares
// the family it got and the captured messages. The current configuration is shared by the whole
// process, so TearDown puts the machine's own back and restarts the module again. Where a needed
// font is not installed, most tests skip.
const char* const pop_face = "HGS創英角ﾎﾟｯﾌﾟ体";

// The file of a family installed on this machine, or "" where it is not.
std::string file_of(FcConfig* machine, const char* family) {
    // The name is parsed as a fontconfig pattern, in which a hyphen or colon has a meaning of its
    // own; the plain family names used here have neither.
    FcPattern* pattern = FcNameParse((const FcChar8*)family);
    FcConfigSubstitute(machine, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // A match yields the nearest font even when the family is absent, so the name found is
    // compared with the one asked for, ignoring case, before its file is accepted.
    FcPattern* found = FcFontMatch(machine, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* name = nullptr;
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch &&
        FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0 &&
        FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch)
        file = (const char*)path;
    // The strings read above belong to this pattern; the path was copied into `file` before it
    // goes.
    if (found) FcPatternDestroy(found);
    return file;
}

// A null font gives "", so a failed lookup shows up as a wrong name in a comparison instead of a
// crash.
std::string family_of(TTF_Font* font) {
    const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return name ? name : "";
}

// Holds a reference to the machine's configuration for the length of a test, both to find font
// files in and to restore afterwards.
class StandIn : public testing::Test {
  protected:
    // Passing null takes a reference to the current configuration. Without it, making another one
    // current could free this one.
    void SetUp() override { machine = FcConfigReference(nullptr); }
    void TearDown() override {
        // Made current before the fixture's reference is dropped, so it is held throughout. The
        // module restarts last, to start over under the restored configuration.
        FcConfigSetCurrent(machine);
        FcConfigDestroy(machine);
        zk::fonts_stop();
        zk::fonts_start();
    }
    // Only these families are installed from now on; false if this machine
    // lacks one of them. With `damage`, the first is a copy of its file,
    // listed while whole and then damaged: so fontconfig's cache lists a
    // file that has gone bad since.
    bool only(const std::vector<const char*>& families,
              const std::function<void(const std::string&)>& damage = nullptr) {
        // Starts empty, with no system fonts, so the files added below are the whole choice.
        FcConfig* config = FcConfigCreate();
        for (const char* family : families) {
            std::string file = file_of(machine, family);
            // Compares pointers, not text; it holds for the first entry because `family` is copied
            // from that same vector.
            if (!file.empty() && damage && family == families.front()) {
                // Works on a copy so that the installed font is never altered. Overwriting matters
                // when a test damages the same font twice: the second case must start from a whole
                // file again.
                std::string copy =
                    temp_path("damaged-" + std::filesystem::path(file).filename().string());
                std::filesystem::copy_file(file, copy,
                                           std::filesystem::copy_options::overwrite_existing);
                file = copy;
            }
            // Leaves before the new configuration is made current, so the one in force stays.
            if (file.empty() || !FcConfigAppFontAddFile(config, (const FcChar8*)file.c_str())) {
                FcConfigDestroy(config);
                return false;
            }
            // Only after the file was added: fontconfig reads it at that point and would not list
            // a broken one.
            if (damage && family == families.front()) {
                damage(file);
                damaged = file;
            }
        }
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);  // the current configuration holds it
        // Stopped and started after the switch, so that faces picked under the earlier
        // configuration are not carried over.
        zk::fonts_stop();
        zk::fonts_start();
        return true;
    }
    FcConfig* machine = nullptr;
    // Path of the damaged copy, which the warning is expected to contain; empty when no damage was
    // asked for.
    std::string damaged;
};

// Overwrites a TrueType file's tables of these tags with noise.
void scramble_tables(const std::string& path, const std::vector<std::string>& tags) {
    // Opened for both reading and writing, which keeps the contents; writing alone would empty the
    // file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), {});
    // Reads an n-byte big-endian number, as TrueType stores them. There is no bounds check, so the
    // file must be whole when this runs.
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | d[at + size_t(i)];
        return v;
    };
    // A fixed start makes the damage the same on every run.
    uint32_t noise = 1;
    for (uint32_t i = 0, tables = be(4, 2); i < tables; ++i) {
        // The table directory begins at byte 12 with 16 bytes per entry: tag, checksum, offset at
        // +8, length at +12. Entry 2 is thus at byte 44.
        size_t entry = 12 + 16 * size_t(i);
        std::string tag(reinterpret_cast<const char*>(&d[entry]), 4);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) continue;
        // Also bounded by the file's size, in case an entry points past the end.
        for (size_t at = be(entry + 8, 4), end = at + be(entry + 12, 4); at < end && at < d.size();
             ++at) {
            noise = noise * 1664525u + 1013904223u;
            d[at] = uint8_t(noise >> 24);
        }
    }
    // Reading left the position at the end; without going back, the data would be appended. The
    // length and the directory do not change.
    f.seekp(0);
    f.write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
}

TEST_F(StandIn, AFaceWithTheGlyphsOfTheTextStandsInAndIsNamedOnce) {
    struct Case {
        std::vector<const char*> installed;
        const char* face;
        // The text takes part in the choice: DejaVu Sans lacks the kana, so it cannot serve the
        // Japanese lines. For "stage1" it could, yet IPAGothic still goes first, and DejaVu Sans
        // is used when it stands alone.
        const char* text;
        const char* drawn_in;
        const char* note;  // "" for none
    } cases[] = {
        {{"RocknRoll One", "IPAGothic"}, pop_face, "あそぶぜ", "RocknRoll One", ""},
        {{"DejaVu Sans", "IPAGothic"},
         pop_face,
         "あそぶぜ",
         "IPAGothic",
         "IPAGothic stands in for the face RocknRoll One, which is not installed (Debian package "
         "fonts-rocknroll)"},
        {{"DejaVu Sans", "IPAGothic"}, pop_face, "stage1", "IPAGothic", "stands in"},
        {{"DejaVu Sans", "RocknRoll One"},
         "",
         "NowLoading...   　　ちょっと待っててね",
         "RocknRoll One",
         "(Debian package fonts-ipafont-gothic)"},
        {{"DejaVu Sans"}, pop_face, "stage1", "DejaVu Sans", "DejaVu Sans stands in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.installed.front() + ", " +
                     c.installed.back());
        // Skipping ends the whole test, so the cases after this one are not run either.
        if (!only(c.installed)) GTEST_SKIP() << "a face of the case is not installed here";
        testing::internal::CaptureStderr();
        TTF_Font* font = zk::font_for(c.face, 40, 8, 0, c.text);
        // Same face and text with 2 for 0 in the fourth argument, the edge. Both calls fall in one
        // capture, so a warning given twice would be seen.
        TTF_Font* again = zk::font_for(c.face, 40, 8, 2, c.text);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(family_of(font), c.drawn_in);
        EXPECT_EQ(family_of(again), c.drawn_in) << "the edge in the face of the body";
        if (*c.note) {
            EXPECT_NE(said.find(c.note), std::string::npos) << said;
            // First and last position agree when the prefix occurs once, but also when it is
            // missing; the check before this one rules that out.
            EXPECT_EQ(said.find("zanverk:"), said.rfind("zanverk:")) << "said once: " << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// A face whose file went bad after fontconfig listed it: cut short, it no
// longer opens; its glyphs scrambled, it opens and draws nothing. Either way
// the next face stands in, and the bad file is named.
TEST_F(StandIn, ADamagedFaceIsPassedOverAndNamed) {
    struct Case {
        const char* name;
        // Runs on the copy of the first family listed. The first case cuts it to 1 << 20 bytes,
        // which is 1 MiB.
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 1 << 20); }},
        {"its glyphs scrambled",
         [](const std::string& path) {
             // These tables hold the outlines and the offsets to them. The names and the character
             // map stay intact, so the face still claims to have the letters.
             scramble_tables(path, {"glyf", "loca"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the first name, the preferred face, is the one that gets damaged.
        if (!only({"RocknRoll One", "IPAGothic"}, c.damage))
            GTEST_SKIP() << "RocknRoll One or IPAGothic is not installed here";
        testing::internal::CaptureStderr();
        TTF_Font* font = zk::font_for(pop_face, 40, 8, 0, "あそぶぜ");
        TTF_Font* again = zk::font_for(pop_face, 40, 8, 2, "あそぶぜ");
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(family_of(font), "IPAGothic");
        EXPECT_EQ(family_of(again), "IPAGothic");
        EXPECT_NE(said.find(damaged), std::string::npos) << said;
        EXPECT_NE(
            said.find("IPAGothic stands in for the face RocknRoll One, whose file is damaged"),
            std::string::npos)
            << said;
    }
}

TEST_F(StandIn, WithoutAnyJapaneseFaceTheLatinStillShowsAndThePackagesAreNamed) {
    if (!only({"DejaVu Sans"})) GTEST_SKIP() << "DejaVu Sans is not installed here";
    testing::internal::CaptureStderr();
    // The same face is asked for twice with different texts, so Latin letters must be found even
    // though the Japanese ones cannot be.
    TTF_Font* latin = zk::font_for(pop_face, 40, 8, 0, "stage9");
    TTF_Font* japanese = zk::font_for(pop_face, 40, 8, 0, "あなたのまけです・・・");
    std::string said = testing::internal::GetCapturedStderr();
    // ASSERT, because the next line hands this font to SDL_ttf.
    ASSERT_NE(latin, nullptr);
    EXPECT_TRUE(TTF_GlyphIsProvided32(latin, U'9'));
    EXPECT_NE(japanese, nullptr) << "something is drawn, if only boxes";
    EXPECT_NE(said.find("no installed font has all the Japanese letters"), std::string::npos)
        << said;
    EXPECT_NE(said.find("fonts-rocknroll fonts-ipafont-gothic"), std::string::npos) << said;
}

TEST_F(StandIn, NoFontAtAllIsSaidAndDrawsNothing) {
    // With an empty list nothing can be missing, so this must succeed on any machine and is
    // asserted, not skipped.
    ASSERT_TRUE(only({}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(zk::font_for(pop_face, 40, 8, 0, "あそぶぜ"), nullptr);
    // Another face and size, to show that the message comes once for the lack of fonts and not
    // once per request.
    EXPECT_EQ(zk::font_for("", 16, 6, 0, "x"), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no font is installed at all"), std::string::npos) << said;
    EXPECT_EQ(said.find("zanverk:"), said.rfind("zanverk:")) << "said once: " << said;
}

}  // namespace
