// Hostile media files through the real kit, one table: each is refused at
// load with a line that says what is wrong with it, draws or plays nothing,
// and costs no more than a few megabytes while it is looked at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"
#include "support.h"

#if !defined(__SANITIZE_ADDRESS__)
// Allocations of this size and more fail while a test asks: operator new is
// the only way an exception could start inside the kit.
static size_t allocations_fail_from = SIZE_MAX;

void* operator new(size_t n) {
    if (n >= allocations_fail_from) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The compiler cannot tell that new above is malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace {

using Bytes = std::vector<uint8_t>;

void put_le(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_be(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

std::string write(const std::string& name, const Bytes& b) {
    std::string path = temp_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

// A WAV with the given format fields over `bytes` bytes of a plain wave.
Bytes wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes) {
    uint16_t align = uint16_t(channels * (bits / 8));
    Bytes b = {'R', 'I', 'F', 'F'};
    put_le(b, 36 + bytes, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    put_le(b, 16, 4);
    put_le(b, format, 2);
    put_le(b, channels, 2);
    put_le(b, rate, 4);
    put_le(b, rate * align, 4);
    put_le(b, align, 2);
    put_le(b, bits, 2);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    put_le(b, bytes, 4);
    for (uint32_t i = 0; i < bytes; ++i) b.push_back(uint8_t(i % 64 < 32 ? 0x40 : 0xc0));
    return b;
}

// An MP3 of `frames` silent frames of MPEG 2.5 layer III, mono, 8 kHz,
// 8 kbit/s: 72 bytes for 576 samples, which at the device's 44.1 kHz
// stereo grow into 12.7 KB.
Bytes mp3_silence(int frames) {
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        const uint8_t header[4] = {0xff, 0xe3, 0x18, 0xc0};
        b.insert(b.end(), header, header + 4);
        b.resize(b.size() + 68, 0);
    }
    return b;
}

void png_chunk(Bytes& b, const char* kind, const Bytes& body) {
    put_be(b, uint32_t(body.size()));
    size_t from = b.size();
    b.insert(b.end(), kind, kind + 4);
    b.insert(b.end(), body.begin(), body.end());
    put_be(b, uint32_t(crc32(0, &b[from], uInt(b.size() - from))));
}

// A valid w x h RGBA PNG of clear pixels: all zeros compress to almost
// nothing.
Bytes png_clear(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put_be(ihdr, w);
    put_be(ihdr, h);
    for (uint8_t v : {8, 6, 0, 0, 0}) ihdr.push_back(v);
    png_chunk(b, "IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 9);
    Bytes row(size_t(w) * 4 + 1, 0), idat(1 << 16);
    Bytes packed;
    for (uint32_t y = 0; y < h; ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = idat.data();
            z.avail_out = uInt(idat.size());
            deflate(&z, flush);
            packed.insert(packed.end(), idat.data(), idat.data() + (idat.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    png_chunk(b, "IDAT", packed);
    png_chunk(b, "IEND", {});
    return b;
}

// What the kit writes to standard error while `work` runs.
std::string kit_says(const std::function<void()>& work) {
    std::fflush(stderr);
    std::string log = temp_path("stderr.txt");
    int saved = dup(2);
    int to = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(to, 2);
    close(to);
    work();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The peak resident size from now on: Linux starts it afresh from the
// resident size when 5 is written to clear_refs. Without that, the peak of
// the whole run so far, which can hide what comes.
struct PeakFromHere {
    long before = status_kb("VmRSS:");
    bool reset = bool(std::ofstream("/proc/self/clear_refs") << "5");
    long rise_kb() const {
        if (reset) return status_kb("VmHWM:") - before;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss - before;
    }
};

enum class Loader { image, cells, sound };

struct Hostile {
    const char* name;
    Loader loader;
    std::function<std::string()> make;  // writes the file; its path
    const char* says;                   // a part of the kit's line about it; null: it loads
    long most_mb = 32;                  // what it may add to the peak
};

const Hostile hostile[] = {
    // Sounds: format fields SDL would take as they come, and sizes that
    // decode into more than the kit keeps for a sound.
    {"WAV at 1 Hz, 6 KB (SDL's conversion overran)", Loader::sound,
     [] { return write("1hz.wav", wav(1, 1, 1, 8, 6087)); }, "sample rate of 1 Hz"},
    {"WAV at 1 Hz, 12 KB", Loader::sound,
     [] { return write("1hz-12k.wav", wav(1, 1, 1, 8, 12000)); }, "sample rate of 1 Hz"},
    {"WAV at 8 Hz, 64 KB (decoded to 1.5 GB)", Loader::sound,
     [] { return write("8hz.wav", wav(1, 1, 8, 8, 65536)); }, "sample rate of 8 Hz"},
    {"WAV at 400 kHz", Loader::sound, [] { return write("400k.wav", wav(1, 2, 400000, 16, 4000)); },
     "sample rate of 400000 Hz"},
    {"WAV with no channels", Loader::sound,
     [] { return write("mute.wav", wav(1, 0, 8000, 8, 64)); }, "0 channels"},
    {"WAV with 200 channels", Loader::sound,
     [] { return write("choir.wav", wav(1, 200, 8000, 8, 400)); }, "200 channels"},
    {"WAV of 12-bit samples", Loader::sound,
     [] { return write("12bit.wav", wav(1, 1, 8000, 12, 64)); }, "12 bits"},
    {"WAV of an unknown sample format", Loader::sound,
     [] { return write("format.wav", wav(0x7777, 1, 8000, 8, 64)); }, "sample format"},
    {"WAV at 4 kHz that decodes to 35 MB", Loader::sound,
     [] { return write("long.wav", wav(1, 1, 4000, 8, 800000)); }, "would take"},
    // SDL_mixer refuses it in its own words, and once kept its source.
    {"MP3 of a lone frame header", Loader::sound,
     [] {
         return write("header.mp3", Bytes{0xff, 0xe3, 0x18, 0xc0});
     },
     ""},
    {"MP3 of 580 KB that decodes to 102 MB", Loader::sound,
     [] { return write("long.mp3", mp3_silence(8000)); }, "would take"},
    // Within every limit, it loads: SDL's conversion of it whole raised the
    // peak by 300 MB (8 bits to floats, times its multiplier).
    {"WAV of 43 s, 8 bits, 8 channels at 192 kHz: 63 MB, 7.6 MB decoded", Loader::sound,
     [] { return write("wide.wav", wav(1, 8, 192000, 8, 43 * 192000 * 8)); }, nullptr,
#if defined(__SANITIZE_ADDRESS__)
     160},
#else
     100},
#endif
    // Pictures: a valid file whose pixels would fill gigabytes.
    {"PNG of 8192 x 8192 in 261 KB", Loader::image,
     [] { return write("8192.png", png_clear(8192, 8192)); }, "8192 x 8192"},
    {"PNG sheet of 8192 x 8192", Loader::cells,
     [] { return write("8192-sheet.png", png_clear(8192, 8192)); }, "8192 x 8192"},
    // Files that are not what a player would call damaged.
    {"image that is a folder", Loader::image,
     [] {
         std::filesystem::create_directories(temp_path("folder.png"));
         return temp_path("folder.png");
     },
     "a folder"},
    {"sound that is a folder", Loader::sound,
     [] {
         std::filesystem::create_directories(temp_path("folder.wav"));
         return temp_path("folder.wav");
     },
     "a folder"},
    {"image in a loop of symbolic links", Loader::image,
     [] {
         std::filesystem::remove(temp_path("loop-a.png"));
         std::filesystem::remove(temp_path("loop-b.png"));
         std::filesystem::create_symlink(temp_path("loop-b.png"), temp_path("loop-a.png"));
         std::filesystem::create_symlink(temp_path("loop-a.png"), temp_path("loop-b.png"));
         return temp_path("loop-a.png");
     },
     "loop of symbolic links"},
    {"sound that is a device", Loader::sound, [] { return std::string("/dev/zero"); }, "a device"},
    {"image that is a device", Loader::image, [] { return std::string("/dev/null"); }, "a device"},
    {"sound that is a pipe", Loader::sound,
     [] {
         std::filesystem::remove(temp_path("pipe.wav"));
         mkfifo(temp_path("pipe.wav").c_str(), 0644);
         return temp_path("pipe.wav");
     },
     "a pipe"},
    {"missing image", Loader::image, [] { return temp_path("nothing-here.png"); }, "no such file"},
    {"image under a file where a folder should be", Loader::image,
     [] {
         std::ofstream(temp_path("plain")) << "x";
         return temp_path("plain/hero.png");
     },
     "not a folder"},
};

// The handle(s) the load gave; -1 for a refused one.
int load(Loader loader, const std::string& path) {
    switch (loader) {
        case Loader::image:
            return gfx_load(path.c_str(), 0);
        case Loader::cells: {
            int cells[2] = {-7, -7};
            int result = gfx_load_cells(path.c_str(), 2, 2, 1, 16, 16, cells, 0);
            return result == 0 || cells[0] != -7 || cells[1] != -7 ? 1 : -1;
        }
        case Loader::sound:
            return snd_load(path.c_str(), 3, -1);
    }
    return -1;
}

TEST(Hostile, EachFileIsRefusedWithItsReasonAndCostsLittle) {
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.name);
        std::string path = h.make();
        PeakFromHere peak;
        int handle = 0;
        std::string said = kit_says([&] {
            handle = load(h.loader, path);
            kit_wait_sounds();
        });
        if (h.says) {
            EXPECT_EQ(handle, -1);
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find(h.says), std::string::npos) << said;
        } else {
            EXPECT_GE(handle, 0);
            EXPECT_EQ(said, "");
        }
        EXPECT_LT(peak.rise_kb(), h.most_mb * 1024) << "kB more at the peak";
    }
}

// Loaded as a user who may not read it (root reads everything, so a child
// that has become nobody tries).
TEST(Hostile, AnUnreadableFileIsSaidToBeUnreadable) {
    std::string path = write("secret.wav", wav(1, 1, 8000, 8, 64));
    chmod(path.c_str(), 0);
    chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
    std::string said = kit_says([&] {
        pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            int sound = snd_load(path.c_str(), 3, -1);
            int image = gfx_load(path.c_str(), 0);
            _exit(sound == -1 && image == -1 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    });
    EXPECT_NE(said.find("not allowed to read it"), std::string::npos) << said;
}

// Pictures share one budget: once it is spent, a further picture is
// refused and the ones before it still draw.
TEST(Hostile, PicturesPastTheKitsBudgetAreRefused) {
    std::string big = write("2048.png", png_clear(2048, 2048));
    std::vector<int> loaded;
    std::string said;
    for (int i = 0; i < 8 && said.empty(); ++i) {
        int handle = -1;
        said = kit_says([&] { handle = gfx_load(big.c_str(), 0); });
        if (handle != -1) loaded.push_back(handle);
    }
    EXPECT_GE(loaded.size(), 1u);
    EXPECT_LT(loaded.size(), 8u);
    EXPECT_NE(said.find("all pictures"), std::string::npos) << said;
    fresh_frame();
    gfx_set_bright(255, 255, 255);
    EXPECT_EQ(gfx_draw_stretched(0, 0, 64, 64, loaded.back(), 0), 0);
    // The budget is the kit's for its whole run and these would stay until
    // it ends: a fresh store gives the other tests' pictures room again.
    zk::draw_stop();
    zk::draw_start();
}

// Memory that runs out while the game runs: every allocation fails, and the
// drawing, a turned sprite's cache included, and the loads still return to
// the caller, the loads refused like any other.
TEST(Hostile, RunningOutOfMemoryStaysInsideTheKit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "operator new is the sanitizer's in this build";
#else
    int big = gfx_load(write("2048-loaded.png", png_clear(2048, 2048)).c_str(), 0);
    int sprite = gfx_load(
        write_png("oom-sprite.png", 20, 20, [](int, int) { return 0x80ff8040u; }).c_str(), 0);
    ASSERT_NE(big, -1);
    ASSERT_NE(sprite, -1);
    std::string more = write("2048x1024.png", png_clear(2048, 1024));
    std::string tone = write("oom.wav", wav(1, 1, 8000, 8, 800));
    int refused = 0, sound = 0;
    std::string said = kit_says([&] {
        allocations_fail_from = 0;
        gfx_set_filter(1);
        gfx_draw_stretched(0, 0, 640, 480, big, 0);
        gfx_draw_rotated(320, 240, 0.5, 1.0, big, 1, 1);
        for (int i = 0; i < 8; ++i) gfx_draw_rotated(100, 100, 1.0, i * 0.7, sprite, 1, 0);
        refused = gfx_load(more.c_str(), 0);
        sound = snd_load(tone.c_str(), 3, -1);
        allocations_fail_from = SIZE_MAX;
    });
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(sound, -1);
    EXPECT_NE(said.find("not enough memory"), std::string::npos) << said;
    zk::draw_stop();
    zk::draw_start();
#endif
}

}  // namespace
