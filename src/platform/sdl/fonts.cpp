#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/os/os.h"

namespace zk {

namespace {

bool ttf_up = false;
FcConfig* aliases_in = nullptr;  // the configuration the alias file was loaded into

// The faces the game names, what serves each on Linux, and the Debian package
// that brings it. The alias file says the same to fontconfig; where it is
// missing, the served face is asked for directly.
struct Face {
    const char* asked;
    const char* served;
    const char* package;
};
constexpr Face faces[] = {
    {"HGS創英角ﾎﾟｯﾌﾟ体", "RocknRoll One", "fonts-rocknroll"},  // title and menus
    {default_face, default_face, "fonts-ipafont-gothic"},      // the kit's own
};
constexpr const char* all_packages = "fonts-rocknroll fonts-ipafont-gothic";

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
    FcCharSet* charset = nullptr;  // owned
    bool synthetic_bold = false;   // thick asked, only a regular face found
    bool damaged = false;          // it would not open or drew nothing: passed over
};

// Every installed face, best first, for one asked face and weight.
struct Candidates {
    std::string asked, served;
    const char* package = nullptr;
    bool installed = false;       // the asked or the served face is among the fonts
    bool served_damaged = false;  // and its file is damaged
    std::vector<FontFile> fonts;
    std::map<std::string, const FontFile*> chosen;  // by text: the title asks every frame
};

std::map<std::pair<std::string, int>, Candidates> candidates;  // by face and weight
std::map<std::tuple<std::string, int, int, int, bool>, TTF_Font*> opened;
std::set<std::string> said;  // notes already printed

int weight_of(int thickness) {
    if (thickness <= 3) return FC_WEIGHT_REGULAR;
    if (thickness <= 6) return FC_WEIGHT_MEDIUM;
    return FC_WEIGHT_BOLD;
}

void say_once(const std::string& note) {
    if (said.insert(note).second) kit_log("%s", note.c_str());
}

// fontconfig resolves a relative path against its own configuration folder,
// not the current one, and reads a missing file as an empty one: hand it an
// absolute path of a file that is there.
bool load_alias_file(const std::string& path) {
    std::string absolute = os_readable_absolute(path);
    if (absolute.empty()) return false;
    return FcConfigParseAndLoad(FcConfigGetCurrent(), (const FcChar8*)absolute.c_str(), FcTrue);
}

void load_aliases() {
    if (aliases_in && aliases_in == FcConfigGetCurrent()) return;
    aliases_in = nullptr;
    std::string program = os_program_folder();
    std::string beside_program = program.empty() ? "" : program + "fonts/zanverk-fonts.conf";
    for (const std::string& path : {beside_program, std::string("fonts/zanverk-fonts.conf")}) {
        if (!path.empty() && load_alias_file(path)) {
            aliases_in = FcConfigGetCurrent();
            return;
        }
    }
    kit_log("fonts/zanverk-fonts.conf not found; using built-in faces");
}

bool same_family(FcPattern* font, const std::string& name) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(family, (const FcChar8*)name.c_str()) == 0) return true;
    return false;
}

Candidates sorted_faces(const std::string& face, int weight) {
    Candidates c;
    c.asked = face.empty() ? default_face : face;
    c.served = c.asked;
    for (const Face& f : faces)
        if (c.asked == f.asked) {
            c.served = f.served;
            c.package = f.package;
        }
    FcPattern* pattern = FcPatternCreate();
    const std::string& family = aliases_in ? c.asked : c.served;
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
    // Faces with the Japanese glyphs first: every screen has some.
    FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
            continue;
        FontFile f;
        f.path = (const char*)file;
        FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
            f.family = (const char*)name;
        // The face the game names keeps that name where it is installed.
        if (same_family(font, c.asked)) f.family = c.asked;
        if (same_family(font, c.served)) f.family = c.served;
        int got_weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &got_weight);
        f.synthetic_bold = weight >= FC_WEIGHT_BOLD && got_weight < FC_WEIGHT_DEMIBOLD;
        c.installed = c.installed || f.family == c.asked || f.family == c.served;
        f.charset = FcCharSetCopy(charset);
        c.fonts.push_back(std::move(f));
    }
    if (set) FcFontSetDestroy(set);
    return c;
}

Candidates& candidates_for(const std::string& face, int weight) {
    auto key = std::make_pair(face, weight);
    auto it = candidates.find(key);
    if (it == candidates.end()) it = candidates.emplace(key, sorted_faces(face, weight)).first;
    return it->second;
}

// The code points of UTF-8 text; a broken sequence is skipped.
std::vector<FcChar32> code_points(const char* text) {
    std::vector<FcChar32> out;
    const FcChar8* s = (const FcChar8*)text;
    int left = int(std::strlen(text));
    while (left > 0) {
        FcChar32 c = 0;
        int n = FcUtf8ToUcs4(s, &c, left);
        if (n <= 0) {
            s++, left--;
            continue;
        }
        if (c > ' ') out.push_back(c);
        s += n, left -= n;
    }
    return out;
}

bool japanese(FcChar32 c) {
    return (c >= 0x3000 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) ||
           (c >= 0xff00 && c <= 0xffef);
}

// The first face in the order of preference with every glyph of the text; if
// none has them all, the one that has most.
const FontFile* choose_for(const Candidates& c, const char* text) {
    auto usable =
        std::find_if(c.fonts.begin(), c.fonts.end(), [](const FontFile& f) { return !f.damaged; });
    if (usable == c.fonts.end()) {
        say_once(std::string("no font is installed at all, so no text will show; install the ") +
                 "Debian packages " + all_packages);
        return nullptr;
    }
    if (!text) return &*usable;
    std::vector<FcChar32> wanted = code_points(text);
    const FontFile* best = nullptr;
    size_t best_has = 0;
    for (const FontFile& f : c.fonts) {
        if (f.damaged) continue;
        size_t has = 0;
        for (FcChar32 cp : wanted) has += FcCharSetHasChar(f.charset, cp) ? 1 : 0;
        if (!best || has > best_has) {
            best = &f;
            best_has = has;
        }
        if (has == wanted.size()) break;
    }
    bool japanese_missing = false;
    for (FcChar32 cp : wanted)
        japanese_missing =
            japanese_missing || (japanese(cp) && !FcCharSetHasChar(best->charset, cp));
    if (japanese_missing)
        say_once(std::string(
                     "no installed font has all the Japanese letters of the game's texts, which ") +
                 "show as boxes; install the Debian packages " + all_packages);
    if (best->family != c.served && best->family != c.asked) {
        std::string note = best->family + " stands in for the face " + c.served;
        if (c.served_damaged)
            note += ", whose file is damaged";
        else if (c.installed)
            note += ", which lacks some letters the game draws";
        else if (c.package)
            note += std::string(", which is not installed (Debian package ") + c.package + ")";
        say_once(note);
    }
    return best;
}

const FontFile* choose(Candidates& c, const char* text) {
    if (!text || c.fonts.empty()) return choose_for(c, text);
    auto it = c.chosen.find(text);
    if (it != c.chosen.end()) return it->second;
    if (c.chosen.size() >= 256) c.chosen.clear();
    return c.chosen.emplace(text, choose_for(c, text)).first->second;
}

// Whether a face opened from a file really draws: a letter it says it has
// must leave some ink. A file damaged after fontconfig listed it (cut short,
// its glyphs overwritten) may fail to open, or open and draw nothing.
bool draws(TTF_Font* font, const FontFile& f) {
    FcChar32 letter = 0;
    for (FcChar32 known : {FcChar32(0x3042), FcChar32('A'), FcChar32('0')})  // あ
        if (FcCharSetHasChar(f.charset, known)) {
            letter = known;
            break;
        }
    if (letter == 0) return true;  // nothing to try it on
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, letter, SDL_Color{255, 255, 255, 255});
    bool ink = false;
    if (glyph && SDL_LockSurface(glyph) == 0) {
        for (int y = 0; y < glyph->h && !ink; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyph->pixels) +
                                                        y * glyph->pitch);
            for (int x = 0; x < glyph->w && !ink; ++x) ink = (row[x] & glyph->format->Amask) != 0;
        }
        SDL_UnlockSurface(glyph);
    }
    SDL_FreeSurface(glyph);
    return ink;
}

// Opens a chosen file; a file that fails or draws nothing is said once,
// by name, and passed over from then on.
TTF_Font* open_face(const FontFile& f, int size) {
    TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), size, f.index);
    if (font && draws(font, f)) return font;
    std::string why = font ? "it draws nothing" : TTF_GetError();
    if (font) TTF_CloseFont(font);
    for (auto& [key, other] : candidates)
        for (FontFile& same : other.fonts)
            if (same.path == f.path && same.index == f.index) same.damaged = true;
    for (auto& [key, other] : candidates) {
        other.chosen.clear();
        other.served_damaged = other.served_damaged || f.family == other.served;
    }
    say_once("cannot use the font file " + f.path + " (" + why + "), which seems damaged; " +
             "the next face that has the letters stands in");
    return nullptr;
}

}  // namespace

bool fonts_start() {
    if (!ttf_up) {
        if (TTF_Init() != 0) {
            kit_log("cannot start SDL_ttf: %s", TTF_GetError());
            return false;
        }
        ttf_up = true;
    }
    FcInit();
    load_aliases();
    return true;
}

void fonts_stop() {
    for (auto& [key, font] : opened)
        if (font) TTF_CloseFont(font);
    opened.clear();
    for (auto& [key, c] : candidates)
        for (FontFile& f : c.fonts) FcCharSetDestroy(f.charset);
    candidates.clear();
    said.clear();
    if (ttf_up) TTF_Quit();
    ttf_up = false;
}

TTF_Font* font_for(const std::string& face, int size, int thickness, int outline,
                   const char* text) {
    if (!ttf_up || size <= 0) return nullptr;
    Candidates& c = candidates_for(face, weight_of(thickness));
    for (;;) {
        const FontFile* file = choose(c, text);
        if (!file) return nullptr;
        auto key = std::make_tuple(file->path, file->index, size, outline, file->synthetic_bold);
        auto it = opened.find(key);
        if (it != opened.end()) return it->second;
        TTF_Font* font = open_face(*file, size);
        if (!font) continue;  // passed over from now on: the next one is tried
        if (file->synthetic_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        opened.emplace(key, font);
        return font;
    }
}

}  // namespace zk
