// Text: the faces found, every glyph of the game's texts, edges, widths and
// the debug log.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/fonts.h"
#include "support.h"

namespace {

// The tests expect this name to resolve to a face with a different family name, RocknRoll One, so
// it is a request to fontconfig and not the name of the font that draws.
const char* const pop_face = "HGS創英角ﾎﾟｯﾌﾟ体";

// Every text the game draws.
const char* const game_texts[] = {
    "NowLoading...   　　ちょっと待っててね",
    "ザンヴェルク",
    "あそぶぜ",
    "あそびかた",
    "あそばないぜ",
    "操作方法",
    "カーソルキー…カーソル，自機の移動",
    "zキー…弾を撃つ，決定",
    "xキー…ひとつ戻る",
    "Shiftキー(左)…低速移動モード",
    "エンターキーで戻る",
    "タイトル画面に戻るぜ",
    "選択画面にもどるぜ",
    "あきらめないぜ",
    "あなたのまけです・・・",
    "ボスを撃破した！！",
    "ランダムネス",
    "ランダムな弾がランダムに生成される．運ゲーだけど比較的簡単...なはず",
    "わっか",
    "わっかの間も受けられるよ！パクリとか言わない",
    "スーパーボール",
    "跳ねる！物理法則を無視して跳ねるたびに高さが増えていくので注意！",
    "細胞分裂",
    "中玉から一気に分裂して小玉が出てくるよ！",
    "握りつぶし",
    "自機に向かってくる弾を避け続けろ！避けた後の弾にも注意！",
    "渦巻き",
    "波がグルグルグルグル…．sinとcosの描く美しさ.",
    "花",
    "螺旋が8つ重なることで花っぽいものが描かれるんだ",
    "螺旋",
    "螺旋から生成される小玉．こっちも小玉の動きはランダムなんで運ゲー",
    "雪",
    "雪が積もっていくよ！スペック低いと，どんどん重くなっていくかも．",
    "不明なfunc_state",
    "CheckStatePadに渡した値が不正です",
    "graph_boss内0割り",
};

// The lead byte tells how many continuation bytes follow and how many of its own bits count; each
// continuation byte then adds six bits. For あ (E3 81 82) extra is 2, the lead gives 3, and the
// steps give 0xC1 and then 0x3042. Nothing is validated, so the input must be well-formed UTF-8.
std::u32string code_points(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        // Unsigned, because where plain char is signed a lead byte would be negative and pass as
        // ASCII in the test below.
        unsigned char c = utf8[i];
        int extra = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (utf8[i + k] & 0x3f);
        out += cp;
        i += extra + 1;
    }
    return out;
}

// A null font or a missing family name becomes an empty string, so a failed lookup shows up as a
// plain mismatch in the expectations.
std::string family_of(TTF_Font* font) {
    const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return name ? name : "";
}

// The result depends on the fonts and fontconfig rules of the machine running the test, not on the
// code alone.
TEST(Text, FacesResolveThroughFontconfig) {
    EXPECT_EQ(family_of(zk::font_for(pop_face, 40, 8, 0)), "RocknRoll One");
    EXPECT_EQ(family_of(zk::font_for("", 16, 6, 0)), "IPAGothic");
}

TEST(Text, EveryGameTextHasAllItsGlyphs) {
    for (std::string face : {std::string(pop_face), std::string()}) {
        TTF_Font* font = zk::font_for(face, 40, 8, 0);
        // Fatal, since the glyph lookups below need a real font.
        ASSERT_NE(font, nullptr);
        for (const char* text : game_texts)
            for (char32_t cp : code_points(text))
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << family_of(font) << " lacks U+" << std::hex << uint32_t(cp) << " of " << text;
    }
}

// The body is white and the edge red on purpose: the two can be told apart by counting pixels,
// without comparing against a stored picture.
TEST(Text, EdgedTextHasItsEdgeColourAroundTheBody) {
    fresh_frame();
    txt_set_face(pop_face, -1);
    txt_set_size(40);
    txt_set_thickness(8);
    txt_set_style(3);
    EXPECT_EQ(txt_draw(20, 20, "ザンヴェルク", gfx_color(255, 255, 255), gfx_color(255, 0, 0)), 0);
    int body = 0, edge = 0;
    const uint32_t* back = kit_back_buffer();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t p = rgb_at(back, x, y);
            // Only pure white counts as body, while the edge has some tolerance. A smoothed pixel
            // halfway between white and red has green near 128 and counts as neither.
            body += p == 0xffffffu;
            edge += red(p) > 200 && green(p) < 40 && blue(p) < 40;
        }
    EXPECT_GT(body, 400);
    EXPECT_GT(edge, 200);
    // These settings outlast the test, and later tests draw without setting them all, so they are
    // put back here.
    txt_set_face("", -1);
    txt_set_size(16);
    txt_set_thickness(6);
    txt_set_style(0);
}

// The second argument is a length in bytes. With three-byte characters, 4 and 5 end inside the
// second one and measure like 3, and 2 measures nothing.
TEST(Text, WidthOfAPrefixStopsAtWholeCharacters) {
    txt_set_size(16);
    const char* text = "あいう";  // 3 bytes each
    int one = txt_width(text, 3, 0), two = txt_width(text, 6, 0);
    EXPECT_GT(one, 8);
    EXPECT_GT(two, one);
    EXPECT_EQ(txt_width(text, 4, 0), one) << "a cut inside い leaves it out";
    EXPECT_EQ(txt_width(text, 5, 0), one);
    EXPECT_EQ(txt_width(text, 100, 0), txt_width(text, 9, 0)) << "longer than the text";
    EXPECT_EQ(txt_width(text, 0, 0), 0);
    EXPECT_EQ(txt_width(text, 2, 0), 0);
    txt_set_size(32);
    EXPECT_GT(txt_width(text, 3, 0), one * 3 / 2) << "the width follows the size";
    txt_set_size(16);
}

TEST(Text, FormattedTextDrawsLikeItsResult) {
    fresh_frame();
    txt_draw(0, 0, "hp 42", gfx_color(255, 255, 255), 0);
    // The pixels are copied out because the next frame is drawn into the back buffer too; 640 * 60
    // covers the top 60 rows.
    std::vector<uint32_t> plain(kit_back_buffer(), kit_back_buffer() + 640 * 60);
    fresh_frame();
    txt_draw_format(0, 0, gfx_color(255, 255, 255), "hp %d", 42);
    std::vector<uint32_t> formatted(kit_back_buffer(), kit_back_buffer() + 640 * 60);
    EXPECT_EQ(plain, formatted);
    // Without this, two blank frames would compare equal and the test would pass with nothing
    // drawn.
    EXPECT_NE(std::count(plain.begin(), plain.end(), 0xffffffffu), 0);
}

TEST(Text, DebugLogShowsOverThePresentedPicture) {
    fresh_frame();
    dbg_print("不明なfunc_state\n");
    ASSERT_EQ(sys_present(), 0);
    std::string path = temp_path("shown.png");
    ASSERT_EQ(kit_save_shown_png(path.c_str()), 0);
    SDL_Surface* shown = IMG_Load(path.c_str());
    ASSERT_NE(shown, nullptr);
    // The loaded surface's format depends on the file, so it is converted to 32 bits a pixel
    // before the rows are read as uint32_t.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ARGB8888, 0);
    int white = 0, lower = 0;
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found through a byte
        // pointer before the cast.
        auto row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            bool lit = (row[x] & 0xffffff) == 0xffffff;
            if (lit && y < 20 && x < 200) ++white;
            // Rows 20 to 39 are left out of both counts, which leaves room for the line's lower
            // part.
            if (lit && y >= 40) ++lower;
        }
    }
    EXPECT_EQ(argb->w, 640);
    EXPECT_GT(white, 30) << "the line is drawn at the top-left";
    EXPECT_EQ(lower, 0);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shown);
}

}  // namespace
