/*
 * Encodes cairo surfaces and 16-bit samples into picture and sound files, and decodes such files
 * again for checking. Sounds are assembled whole in memory and saved in one go, while pictures go
 * to disk through cairo or libjpeg. Both sound checks turn their file into one interleaved list of
 * ints and hand it to the same level meter. The rate of 44100 is fixed in the writers and demanded
 * by the checks, so it has to change in all of them together. No writer creates folders, so
 * make_parent_dirs comes first.
 */
#include "media.h"

#include <jpeglib.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

// The error code is tested, not the return value, because create_directories also returns false
// when the folders already exist.
bool make_parent_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return !ec;
}

bool write_png(cairo_surface_t* s, const std::string& path) {
    return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool write_jpeg(cairo_surface_t* s, const std::string& path, int quality,
                const JpegLayout& layout) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Finishes any pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets quality, sampling and scans, so the
    // choices below must follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;  // smaller, and still the same bytes every run
    // Rewrites the component table, so it comes before the sampling change and before the
    // progressive script, which depends on the components.
    if (layout.grey) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    // Component 0 is luma, 2 x 2 by default against 1 x 1 for chroma. Lowering it to 1 x 1 puts
    // both at the same resolution.
    if (layout.full_chroma) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    if (layout.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        // Pixels are native 32-bit words, so shifts work in either byte order: 0x00FF8000 gives
        // FF, 80, 00. Rows are stride bytes apart, which need not be w * 4.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + c.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = (px[x] >> 16) & 0xFF;
            row[x * 3 + 1] = (px[x] >> 8) & 0xFF;
            row[x * 3 + 2] = px[x] & 0xFF;
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Buffered bytes may only reach the disk here, so a failed close counts as a failed write.
    return std::fclose(f) == 0;
}

namespace {
// Low byte first, as RIFF requires: 44100 is 0xAC44 and becomes 44 AC 00 00.
void put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void put16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
bool save(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
// A file that cannot be opened gives an empty vector, which both checks report as an error.
std::vector<unsigned char> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

bool write_wav(const Sound& sound, const std::string& path) {
    std::vector<unsigned char> b;
    uint32_t data_bytes = uint32_t(sound.samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. One second of mono is 88200 bytes of data, so 88236.
    put32(b, 36 + data_bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, uint16_t(sound.channels));
    put32(b, 44100);
    put32(b, 44100u * sound.channels * 2);
    put16(b, uint16_t(sound.channels * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data_bytes);
    for (int16_t s : sound.samples) put16(b, uint16_t(s));
    return save(path, b);
}

// Expects interleaved stereo: samples are taken in pairs whatever sound.channels says.
bool write_mp3(const Sound& sound, const std::string& path, int kbps) {
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, 44100);
    lame_set_out_samplerate(gf, 44100);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, kbps);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 2);
    lame_set_write_id3tag_automatic(gf, 0);  // no tag: nothing but fixed settings in the file
    lame_set_bWriteVbrTag(gf, 1);            // the Info frame carries delay and padding
    // Applies the settings above, so they must all be made before it.
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    size_t frames = sound.samples.size() / 2;
    std::vector<short> l(frames), r(frames);
    for (size_t i = 0; i < frames; ++i) {
        l[i] = sound.samples[2 * i];
        r[i] = sound.samples[2 * i + 1];
    }
    // Worst-case room for the whole stream: 44100 frames reserve 55125 + 23584 = 78709 bytes.
    std::vector<unsigned char> out(frames * 5 / 4 + 7200 + 16384);
    size_t used = 0;
    const size_t chunk = 8192;
    for (size_t i = 0; i < frames; i += chunk) {
        int n = int(std::min(chunk, frames - i));
        int got =
            lame_encode_buffer(gf, &l[i], &r[i], n, out.data() + used, int(out.size() - used));
        // Zero is normal, as the encoder holds samples back until it has a full frame.
        if (got < 0) break;
        used += size_t(got);
    }
    used += size_t(std::max(0, lame_encode_flush(gf, out.data() + used, int(out.size() - used))));
    out.resize(used);
    // Put the finished Info frame over the placeholder at the start.
    unsigned char tag[2880];
    // Asked for after the flush, when the final length and padding are known, and before
    // lame_close frees the encoder.
    size_t tag_len = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tag_len > 0 && tag_len <= out.size()) std::memcpy(out.data(), tag, tag_len);
    lame_close(gf);
    return save(path, out);
}

namespace {
// mgr must stay the first member: jpeg_fail casts libjpeg's pointer to it back to the whole
// struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// libjpeg requires that error_exit never returns; its standard handler would end the program.
void jpeg_fail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

cairo_surface_t* read_jpeg(const std::string& path, std::string& err) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        err = "cannot open";
        return nullptr;
    }
    jpeg_decompress_struct d;
    JpegError je;
    d.err = jpeg_std_error(&je.mgr);
    je.mgr.error_exit = jpeg_fail;
    // Assigned after setjmp, so without volatile its value would be indeterminate after the jump.
    cairo_surface_t* volatile s = nullptr;
    if (setjmp(je.jump)) {
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        if (s) cairo_surface_destroy(s);
        err = "corrupt JPEG";
        return nullptr;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // Set after the header, which picks a default, and before decompression starts, so grey files
    // also yield three bytes per pixel.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(d.output_width), int(d.output_height));
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        uint32_t* px = reinterpret_cast<uint32_t*>(data + d.output_scanline * stride);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&d, &rp, 1);
        for (size_t x = 0; x < d.output_width; ++x)
            px[x] = 0xFF000000u | uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 |
                    row[x * 3 + 2];
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return s;
}

// The floor of 1 avoids log of zero, so silence reads about -90.3; a peak of 16384 reads about -6.
double dbfs(int peak) {
    return 20 * std::log10(std::max(peak, 1) / 32768.0);
}

// Peak levels of interleaved samples: whole, first and last 5 ms.
void levels(const std::vector<int>& v, int channels, SoundFacts& f) {
    int whole = 0, head = 0, tail = 0;
    // 220.5 is cut to 220 before the multiplication, keeping whole frames: 440 values in stereo.
    size_t edge = size_t(0.005 * 44100) * channels;
    for (size_t i = 0; i < v.size(); ++i) {
        int a = std::abs(v[i]);
        whole = std::max(whole, a);
        if (i < edge) head = std::max(head, a);
        // Written as a sum because v.size() - edge would wrap on a clip shorter than 5 ms; there
        // each sample counts as both head and tail.
        if (i + edge >= v.size()) tail = std::max(tail, a);
    }
    f.peak_dbfs = dbfs(whole);
    f.head_dbfs = dbfs(head);
    f.tail_dbfs = dbfs(tail);
    f.seconds = double(v.size()) / channels / 44100.0;
}
}  // namespace

cairo_surface_t* read_picture(const std::string& path, std::string& err) {
    if (path.size() > 4 && path.substr(path.size() - 4) == ".jpg") return read_jpeg(path, err);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface, not null, so the status has to be asked.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        err = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// Reads fixed offsets matching write_wav's 44-byte header, so a file with another chunk before
// "data" is rejected.
SoundFacts check_wav(const std::string& path) {
    SoundFacts f;
    std::vector<unsigned char> b = load(path);
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        f.error = "not a RIFF WAVE file";
        return f;
    }
    auto u16 = [&](size_t o) { return unsigned(b[o] | b[o + 1] << 8); };
    auto u32 = [&](size_t o) { return uint32_t(u16(o) | u16(o + 2) << 16); };
    f.channels = int(u16(22));
    uint32_t bytes = u32(40);
    if (u16(20) != 1 || u16(34) != 16 || u32(24) != 44100 || f.channels < 1 || f.channels > 2) {
        f.error = "not 44.1 kHz 16-bit PCM";
    } else if (std::memcmp(b.data() + 36, "data", 4) || 44 + size_t(bytes) > b.size() || !bytes) {
        f.error = "bad data chunk";
    } else {
        std::vector<int> v;
        // The cast restores the sign, 0xFFFE becoming -2, and the bound drops an odd last byte.
        for (size_t o = 44; o + 1 < 44 + size_t(bytes); o += 2) v.push_back(int16_t(u16(o)));
        levels(v, f.channels, f);
    }
    return f;
}

SoundFacts check_mp3(const std::string& path) {
    SoundFacts f;
    std::vector<unsigned char> b = load(path);
    hip_t hip = hip_decode_init();
    std::vector<short> l(1152 * 8), r(1152 * 8);
    std::vector<int> v;
    int rate = 0;
    const size_t step = 4096;
    for (size_t o = 0; o < b.size(); o += step) {
        mp3data_struct info{};
        int got = hip_decode1_headers(hip, b.data() + o, std::min(step, b.size() - o), l.data(),
                                      r.data(), &info);
        while (got > 0) {
            for (int i = 0; i < got; ++i) {
                v.push_back(l[i]);
                v.push_back(r[i]);
            }
            // Each call yields at most one frame, so empty input drains what the last chunk
            // completed.
            got = hip_decode1_headers(hip, nullptr, 0, l.data(), r.data(), &info);
        }
        if (info.header_parsed) {
            rate = info.samplerate;
            f.channels = info.stereo;
        }
    }
    hip_decode_exit(hip);
    // Tested first because a file that never decodes also leaves rate at 0. The meter gets 2
    // channels since v holds pairs, whatever f.channels says.
    if (v.empty())
        f.error = "no audio decoded";
    else if (rate != 44100)
        f.error = "not 44.1 kHz";
    else
        levels(v, 2, f);
    return f;
}
