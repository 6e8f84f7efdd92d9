// Faces that stand in when the named ones are missing: each case swaps in a
// font configuration that holds only a few of this machine's font files.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/fonts.h"

namespace {

const char* const pop_face = "HGS創英角ﾎﾟｯﾌﾟ体";

// The file of a family installed on this machine, or "" where it is not.
std::string file_of(FcConfig* machine, const char* family) {
    FcPattern* pattern = FcNameParse((const FcChar8*)family);
    FcConfigSubstitute(machine, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(machine, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* name = nullptr;
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch &&
        FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0 &&
        FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch)
        file = (const char*)path;
    if (found) FcPatternDestroy(found);
    return file;
}

std::string family_of(TTF_Font* font) {
    const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return name ? name : "";
}

class StandIn : public testing::Test {
  protected:
    void SetUp() override { machine = FcConfigReference(nullptr); }
    void TearDown() override {
        FcConfigSetCurrent(machine);
        FcConfigDestroy(machine);
        zk::fonts_stop();
        zk::fonts_start();
    }
    // Only these families are installed from now on; false if this machine
    // lacks one of them.
    bool only(const std::vector<const char*>& families) {
        FcConfig* config = FcConfigCreate();
        for (const char* family : families) {
            std::string file = file_of(machine, family);
            if (file.empty() || !FcConfigAppFontAddFile(config, (const FcChar8*)file.c_str())) {
                FcConfigDestroy(config);
                return false;
            }
        }
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);  // the current configuration holds it
        zk::fonts_stop();
        zk::fonts_start();
        return true;
    }
    FcConfig* machine = nullptr;
};

TEST_F(StandIn, AFaceWithTheGlyphsOfTheTextStandsInAndIsNamedOnce) {
    struct Case {
        std::vector<const char*> installed;
        const char* face;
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
        if (!only(c.installed)) GTEST_SKIP() << "a face of the case is not installed here";
        testing::internal::CaptureStderr();
        TTF_Font* font = zk::font_for(c.face, 40, 8, 0, c.text);
        TTF_Font* again = zk::font_for(c.face, 40, 8, 2, c.text);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(family_of(font), c.drawn_in);
        EXPECT_EQ(family_of(again), c.drawn_in) << "the edge in the face of the body";
        if (*c.note) {
            EXPECT_NE(said.find(c.note), std::string::npos) << said;
            EXPECT_EQ(said.find("zanverk:"), said.rfind("zanverk:")) << "said once: " << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST_F(StandIn, WithoutAnyJapaneseFaceTheLatinStillShowsAndThePackagesAreNamed) {
    if (!only({"DejaVu Sans"})) GTEST_SKIP() << "DejaVu Sans is not installed here";
    testing::internal::CaptureStderr();
    TTF_Font* latin = zk::font_for(pop_face, 40, 8, 0, "stage9");
    TTF_Font* japanese = zk::font_for(pop_face, 40, 8, 0, "あなたのまけです・・・");
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(latin, nullptr);
    EXPECT_TRUE(TTF_GlyphIsProvided32(latin, U'9'));
    EXPECT_NE(japanese, nullptr) << "something is drawn, if only boxes";
    EXPECT_NE(said.find("no installed font has all the Japanese letters"), std::string::npos)
        << said;
    EXPECT_NE(said.find("fonts-rocknroll fonts-ipafont-gothic"), std::string::npos) << said;
}

TEST_F(StandIn, NoFontAtAllIsSaidAndDrawsNothing) {
    ASSERT_TRUE(only({}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(zk::font_for(pop_face, 40, 8, 0, "あそぶぜ"), nullptr);
    EXPECT_EQ(zk::font_for("", 16, 6, 0, "x"), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no font is installed at all"), std::string::npos) << said;
    EXPECT_EQ(said.find("zanverk:"), said.rfind("zanverk:")) << "said once: " << said;
}

}  // namespace
