#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace zk {

namespace {

bool ttf_up = false;
bool aliases_loaded = false;

// Where the alias file is missing, the faces it would map are asked for
// directly.
struct Substitute {
    const char* asked;
    const char* served;
};
constexpr Substitute substitutes[] = {
    {"HGS創英角ﾎﾟｯﾌﾟ体", "RocknRoll One"},  // title and menus
};

struct FontFile {
    std::string path;
    int index = 0;
    bool synthetic_bold = false;  // thick asked, only a regular face found
};

std::map<std::pair<std::string, int>, FontFile> files;  // by face and weight
std::map<std::tuple<std::string, int, int, int, bool>, TTF_Font*> opened;

int weight_of(int thickness) {
    if (thickness <= 3) return FC_WEIGHT_REGULAR;
    if (thickness <= 6) return FC_WEIGHT_MEDIUM;
    return FC_WEIGHT_BOLD;
}

void load_aliases() {
    if (aliases_loaded) return;
    std::string candidates[2];
    if (char* base = SDL_GetBasePath()) {
        candidates[0] = std::string(base) + "fonts/zanverk-fonts.conf";
        SDL_free(base);
    }
    candidates[1] = "./fonts/zanverk-fonts.conf";
    for (const std::string& path : candidates) {
        if (path.empty() || access(path.c_str(), R_OK) != 0) continue;
        if (FcConfigParseAndLoad(FcConfigGetCurrent(), (const FcChar8*)path.c_str(), FcFalse)) {
            aliases_loaded = true;
            return;
        }
    }
    std::fprintf(stderr, "zanverk: fonts/zanverk-fonts.conf not found; using built-in faces\n");
}

FontFile match(const std::string& family, int weight) {
    FontFile found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
    // Whatever face is served must have the Japanese glyphs.
    FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* best = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!best) return found;
    FcChar8* file = nullptr;
    int index = 0, got_weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetString(best, FC_FILE, 0, &file) == FcResultMatch)
        found.path = (const char*)file;
    if (FcPatternGetInteger(best, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    FcPatternGetInteger(best, FC_WEIGHT, 0, &got_weight);
    found.synthetic_bold = weight >= FC_WEIGHT_BOLD && got_weight < FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(best);
    return found;
}

const FontFile& file_for(const std::string& face, int weight) {
    auto key = std::make_pair(face, weight);
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    std::string family = face.empty() ? default_face : face;
    if (!aliases_loaded)
        for (const Substitute& s : substitutes)
            if (family == s.asked) family = s.served;
    FontFile found = match(family, weight);
    if (found.path.empty()) found = match(default_face, weight);
    return files.emplace(key, found).first->second;
}

}  // namespace

bool fonts_start() {
    if (!ttf_up) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "zanverk: cannot start SDL_ttf: %s\n", TTF_GetError());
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
    files.clear();
    if (ttf_up) TTF_Quit();
    ttf_up = false;
}

TTF_Font* font_for(const std::string& face, int size, int thickness, int outline) {
    if (!ttf_up || size <= 0) return nullptr;
    const FontFile& file = file_for(face, weight_of(thickness));
    if (file.path.empty()) return nullptr;
    auto key = std::make_tuple(file.path, file.index, size, outline, file.synthetic_bold);
    auto it = opened.find(key);
    if (it != opened.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (!font)
        std::fprintf(stderr, "zanverk: cannot open font %s: %s\n", file.path.c_str(),
                     TTF_GetError());
    if (font && file.synthetic_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    opened.emplace(key, font);
    return font;
}

}  // namespace zk
