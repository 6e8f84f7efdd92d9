// Images: blend formulas, brightness, filtering, cells and failed loads,
// measured on the back buffer's pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "support.h"

namespace {

// Checks the drawing calls by what they leave in the back buffer. A test writes a tiny PNG with a
// computed pattern, loads it for a handle, draws it after fresh_frame and reads chosen pixels
// back. Blend, brightness and filter are settings that stay in force for later draws, so the order
// of setting and drawing matters throughout. The closing tests cover failure: loads must answer -1
// without touching the caller's handles, and draws of unknown handles must answer -1 and leave the
// frame black.
int solid(const std::string& name, uint32_t argb) {
    return gfx_load(write_png(name, 8, 8, [=](int, int) { return argb; }).c_str(), 0);
}

// Allows 2 steps of error per channel, since a blend may round either way: 200 x 128/255 + 100 x
// 127/255 is 150.2, expected as 150.
void expect_near_rgb(uint32_t got, int r, int g, int b, const std::string& what) {
    EXPECT_NEAR(red(got), r, 2) << what;
    EXPECT_NEAR(green(got), g, 2) << what;
    EXPECT_NEAR(blue(got), b, 2) << what;
}

struct BlendCase {
    const char* name;
    // Mode 0 is opaque and takes no notice of alpha (the first case passes 77), 1 is alpha, 2 is
    // additive. With trans 1 the image's own alpha counts too; with trans 0 each pixel is taken as
    // solid.
    int mode, alpha, trans;
    uint32_t src;  // 0xAARRGGBB
    // For additive 128 red is 100 + 200 x 128/255 = 200. At 255 it would be 300 and must stop at
    // 255, not wrap.
    int r, g, b;   // expected over a (100, 150, 200) background
};

// Background (100, 150, 200); source (200, 100, 50) unless said otherwise.
const BlendCase blend_cases[] = {
    {"opaque", 0, 77, 1, 0xffc86432, 200, 100, 50},
    {"alpha 128", 1, 128, 1, 0xffc86432, 150, 125, 125},
    {"alpha 0", 1, 0, 1, 0xffc86432, 100, 150, 200},
    {"additive 128", 2, 128, 1, 0xffc86432, 200, 200, 225},
    {"additive saturates", 2, 255, 1, 0xffc86432, 255, 250, 250},
    {"opaque honours the image's alpha", 0, 255, 1, 0x80c86432, 150, 125, 125},
    {"opaque trans 0 ignores the image's alpha", 0, 255, 0, 0x00c86432, 200, 100, 50},
    {"alpha trans 0 ignores the image's alpha", 1, 128, 0, 0x00c86432, 150, 125, 125},
    {"additive trans 0 ignores the image's alpha", 2, 128, 0, 0x00c86432, 200, 200, 225},
};

// An 8 x 8 JPEG of the colour (200, 100, 50) in Adobe's CMYK, as a print
// workflow saves it (ImageMagick: -colorspace CMYK -quality 100 -strip).
const unsigned char cmyk_jpeg[] = {
    0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x00, 0x02, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0, 0x00, 0x14,
    0x08, 0x00, 0x08, 0x00, 0x08, 0x04, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x04,
    0x11, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x0a, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
    0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x09, 0x0a, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0e,
    0x04, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x04, 0x00, 0x00, 0x3f, 0x00, 0x03, 0x9a, 0x84, 0xeb,
    0xa9, 0x01, 0xff, 0xd9};

// A CMYK JPEG draws in its own colours; one without Adobe's marker, whose
// values could stand for either inks or light, is refused and named.
TEST(Draw, ACmykJpegDrawsInItsColoursOrIsRefused) {
    std::string adobe = temp_path("cmyk.jpg"), bare = temp_path("cmyk-bare.jpg");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(adobe, std::ios::binary)
        .write(reinterpret_cast<const char*>(cmyk_jpeg), sizeof cmyk_jpeg);
    // Without its APP14 marker (bytes 2 to 17).
    std::ofstream out(bare, std::ios::binary);
    // Keeps the two-byte start marker. The APP14 segment after it is a 2-byte marker plus a stated
    // length of 14, 16 bytes in all, so copying resumes at byte 18.
    out.write(reinterpret_cast<const char*>(cmyk_jpeg), 2);
    out.write(reinterpret_cast<const char*>(cmyk_jpeg + 18), sizeof cmyk_jpeg - 18);
    // This stream has a name and would live to the end of the test; unless closed here, its bytes
    // could still be buffered when gfx_load reads the file.
    out.close();
    fresh_frame();
    int image = gfx_load(adobe.c_str(), 0);
    ASSERT_GE(image, 0);
    gfx_draw(10, 10, image, 0);
    expect_near_rgb(pixel_at(13, 13), 200, 100, 50, "CMYK");
    // Captured around the refused load alone, so the text checked below can only come from that
    // load.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gfx_load(bare.c_str(), 0), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(bare), std::string::npos) << said;
    EXPECT_NE(said.find("CMYK JPEG without Adobe's marker"), std::string::npos) << said;
}

TEST(Draw, BlendModesFollowTheirFormulas) {
    // 0x6496c8 is (100, 150, 200), the background the expected values are worked out over.
    int background = solid("background.png", 0xff6496c8);
    ASSERT_GE(background, 0);
    for (const BlendCase& c : blend_cases) {
        // The background is drawn without setting a blend, so this call has to undo the mode the
        // previous case left behind.
        fresh_frame();
        gfx_draw(10, 10, background, 0);
        char name[32];
        // The name comes from the colour, so cases that share a source colour rewrite the same
        // file with the same pixels.
        std::snprintf(name, sizeof name, "src%08x.png", c.src);
        int src = solid(name, c.src);
        ASSERT_GE(src, 0);
        // Set only now, after the background is down, so that it affects the source image alone.
        gfx_set_blend(c.mode, c.alpha);
        EXPECT_EQ(gfx_draw(10, 10, src, c.trans), 0);
        expect_near_rgb(pixel_at(13, 13), c.r, c.g, c.b, c.name);
    }
}

TEST(Draw, BrightnessMultipliesLaterDrawsAndTexts) {
    fresh_frame();
    int white = solid("white.png", 0xffffffff);
    // Each channel is scaled by its own value over 255, so white comes out as exactly these three
    // numbers.
    gfx_set_bright(128, 255, 0);
    gfx_draw(0, 0, white, 1);
    expect_near_rgb(pixel_at(4, 4), 128, 255, 0, "image");
    gfx_set_bright(255, 0, 255);
    txt_set_size(40);
    // A filled square, so that the middle of its 40-pixel box is solid ink and can be compared
    // exactly.
    txt_draw(100, 100, "■", gfx_color(255, 255, 255), 0);
    // The text size is a lasting setting too; it goes back to 16 for whatever draws text next.
    txt_set_size(16);
    int greenest = 0;
    const uint32_t* back = kit_back_buffer();
    // Searches the whole box, not just the middle, because a smoothed edge pixel that missed the
    // brightness would show some green.
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 140; ++x) greenest = std::max(greenest, green(rgb_at(back, x, y)));
    EXPECT_EQ(greenest, 0);
    EXPECT_EQ(pixel_at(120, 120), 0xff00ffu);
}

TEST(Draw, NearestKeepsTexelsAndBilinearBlendsThem) {
    int checker =
        gfx_load(write_png("checker.png", 2, 2,
                           [](int x, int y) { return (x + y) % 2 ? 0xffffffffu : 0xff000000u; })
                     .c_str(),
                 0);
    // 0 is nearest, 1 is bilinear.
    for (int filter : {0, 1}) {
        fresh_frame();
        gfx_set_filter(filter);
        gfx_draw_stretched(0, 0, 64, 64, checker, 0);
        // Counts pixels that are neither nearly black nor nearly white. Nearest sampling can give
        // none; bilinear should give over 1000 of the 4096, as each texel is spread over 32 x 32
        // pixels.
        int between = 0;
        const uint32_t* back = kit_back_buffer();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                int v = red(rgb_at(back, x, y));
                between += v > 20 && v < 235;
            }
        if (filter == 0) {
            EXPECT_EQ(between, 0);
        } else {
            EXPECT_GT(between, 1000);
        }
        // The corners stay pure under both filters: the centre of pixel 0 falls at 0.5/32 of a
        // texel, outside the first texel's centre, where there is no neighbour to mix in.
        EXPECT_EQ(pixel_at(0, 0), 0u) << "top-left texel is black";
        EXPECT_EQ(pixel_at(63, 0), 0xffffffu) << "top-right texel is white";
    }
}

TEST(Draw, StretchedFillsItsRectangleAndMirroredFlips) {
    int halves = gfx_load(
        write_png("halves.png", 4, 2, [](int x, int) { return x < 2 ? 0xffff0000u : 0xff0000ffu; })
            .c_str(),
        0);
    fresh_frame();
    // The last two numbers are the far corner, not a size: 10 to 50 and 10 to 30 cover 40 x 20
    // pixels, the last being (49, 29).
    gfx_draw_stretched(10, 10, 50, 30, halves, 0);
    expect_near_rgb(pixel_at(10, 10), 255, 0, 0, "left");
    expect_near_rgb(pixel_at(49, 29), 0, 0, 255, "right");
    EXPECT_EQ(pixel_at(50, 20), 0u) << "right edge is exclusive";
    EXPECT_EQ(pixel_at(30, 30), 0u) << "bottom edge is exclusive";
    // Drawn at its own 4 x 2 size, so it spans columns 100 to 103 and the blue right half must now
    // come first.
    gfx_draw_mirrored(100, 100, halves, 0);
    expect_near_rgb(pixel_at(100, 100), 0, 0, 255, "mirrored left");
    expect_near_rgb(pixel_at(103, 101), 255, 0, 0, "mirrored right");
}

TEST(Draw, CellsAreCutRowByRow) {
    // 3 across, 2 down, cells of 4 x 4; cell i has red 40 (i + 1).
    std::string sheet = write_png("sheet.png", 12, 8, [](int x, int y) {
        // Integer division gives row and column: pixel (5, 6) is row 1, column 1, so cell 4 with
        // red 200. The last cell has 240, which still fits the byte.
        uint32_t i = uint32_t(y / 4 * 3 + x / 4);
        return 0xff000000u | (40 * (i + 1)) << 16;
    });
    int cells[6];
    ASSERT_EQ(gfx_load_cells(sheet.c_str(), 6, 3, 2, 4, 4, cells, 0), 0);
    fresh_frame();
    for (int i = 0; i < 6; ++i) {
        gfx_draw(i * 10, 0, cells[i], 0);
        // Reads one pixel inside the cell, then the first one past its right edge, which would be
        // lit if a neighbouring cell came along. The step of 10 leaves that gap black.
        EXPECT_EQ(red(pixel_at(i * 10 + 1, 1)), 40 * (i + 1)) << "cell " << i;
        EXPECT_EQ(pixel_at(i * 10 + 4, 1), 0u) << "cell " << i << " is 4 wide";
    }
    // Asking for fewer cells than the grid holds is allowed and fills just that many handles; the
    // array has no room for more.
    int fewer[2];
    ASSERT_EQ(gfx_load_cells(sheet.c_str(), 2, 3, 2, 4, 4, fewer, 0), 0);
    gfx_draw(100, 100, fewer[1], 0);
    EXPECT_EQ(red(pixel_at(101, 101)), 80);
}

TEST(Draw, FailedLoadsGiveMinusOneAndLeaveHandlesAlone) {
    std::string sheet = write_png("small.png", 12, 8, [](int, int) { return 0xffffffffu; });
    std::string garbage = temp_path("garbage.png");
    // The PNG signature is right and the rest is not, so a check of the first bytes alone would
    // let this file through.
    std::ofstream(garbage) << "\x89PNG\r\n\x1a\n this is no image at all";
    // A header that claims 100000 x 100000 pixels.
    std::string huge = temp_path("huge.png");
    {
        std::ofstream out(huge, std::ios::binary);
        // Width and height are each 0x000186a0, or 100000. At four bytes a pixel such an image
        // would need 40 GB, so the load has to fail instead of allocating it.
        const unsigned char head[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                      13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                      0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    // A folder with an image's name: the path exists, but it cannot be read as a file.
    std::string directory = temp_path("folder.png");
    std::filesystem::create_directories(directory);
    struct Case {
        const char* name;
        std::string path;
        // The sheet is 12 x 8 and cells are 4 x 4, so it holds 3 by 2: 4 across would need 16
        // pixels and 3 down would need 12.
        int across, down;
    } cases[] = {
        {"sheet smaller than its grid, across", sheet, 4, 2},
        {"sheet smaller than its grid, down", sheet, 3, 3},
        {"missing file", temp_path("nothing-here.png"), 1, 1},
        {"directory", directory, 1, 1},
        {"damaged file", garbage, 1, 1},
        {"huge header", huge, 1, 1},
    };
    for (const Case& c : cases) {
        int handles[12];
        // A marker value, so that a failed load that wrote even one handle is noticed. Twelve
        // slots cover the largest grid here, 3 x 3.
        std::fill(std::begin(handles), std::end(handles), 1234);
        EXPECT_EQ(
            gfx_load_cells(c.path.c_str(), c.across * c.down, c.across, c.down, 4, 4, handles, 0),
            -1)
            << c.name;
        for (int h : handles) EXPECT_EQ(h, 1234) << c.name;
        // The cases with one cell must fail as plain images too. The two sheet cases are left out
        // because the sheet itself is a valid image.
        if (c.across == 1) {
            EXPECT_EQ(gfx_load(c.path.c_str(), 0), -1) << c.name;
        }
    }
    // Seven cells from a 3 by 2 grid of six.
    int handles[7];
    EXPECT_EQ(gfx_load_cells(sheet.c_str(), 7, 3, 2, 4, 4, handles, 0), -1)
        << "more cells than the grid";
}

TEST(Draw, UnknownHandlesDrawNothing) {
    fresh_frame();
    // -1 is what a failed load returns, so drawing its result unchecked must do no harm; 99999 is
    // far beyond the handles loaded here.
    for (int handle : {-1, 99999}) {
        EXPECT_EQ(gfx_draw(0, 0, handle, 1), -1);
        EXPECT_EQ(gfx_draw_stretched(0, 0, 640, 480, handle, 1), -1);
        EXPECT_EQ(gfx_draw_mirrored(0, 0, handle, 1), -1);
        EXPECT_EQ(gfx_draw_rotated(320, 240, 4.0, 1.0, handle, 1, 0), -1);
        EXPECT_EQ(gfx_draw_rotated_f(320, 240, 1.0, 1.0, handle, 1, 1), -1);
    }
    const uint32_t* back = kit_back_buffer();
    // The top byte is no part of the colour and is masked off. ASSERT stops at the first wrong
    // pixel, where EXPECT could report 307200 of them.
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(back[i] & 0xffffff, 0u) << "pixel " << i;
}

}  // namespace
