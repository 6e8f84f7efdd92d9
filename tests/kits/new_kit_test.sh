#!/usr/bin/env bash
# A new kit made from the null kit by the steps of docs/architecture.md ("How
# to add a kit"), in a copy of the tree: the kit "ppm", which decodes pictures
# and draws texts with the shared stb part and gives the runner its
# screenshots as PPM pictures (it has no PNG encoder). The copy is built and
# installed on it as any kit is; its runner's pictures must be the SDL
# runner's: in play within the step or two by which the kits' JPEG decoders
# round the field's back, and on the menus with the same texts in the same
# places (tests/kits/same_picture.py).
# Usage: new_kit_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tree=$build/kits/ppm-source
out=$build/kits/ppm

# The tree, without its tests and build folders. A fixed place, so that the
# compiler cache knows it the next time.
rm -rf "$tree"
mkdir -p "$tree"
cp -r "$src"/{CMakeLists.txt,LICENSE,cmake,packaging,src,tools} "$tree/"
kit=$tree/src/platform/ppm

# Step: a copy of the null kit under the new name, its header and library
# renamed.
cp -r "$tree/src/platform/null" "$kit"
rm "$kit/README.md"
mv "$kit/kit_null.h" "$kit/kit_ppm.h"
sed -i 's#zanverk_kit_null#zanverk_kit_ppm#; s#platform/null/kit_null.h#platform/ppm/kit_ppm.h#' \
    "$kit"/*

# Step: pictures and texts by the shared stb part, in place of the null
# kit's decode.cpp and of the rendering in its text.cpp.
rm "$kit/decode.cpp"
sed -i 's# decode.cpp##' "$kit/CMakeLists.txt"
cat >>"$kit/CMakeLists.txt" <<'EOF'
add_subdirectory(../stb stb)
target_link_libraries(zanverk_kit_ppm PUBLIC zanverk_stb)
EOF
cat >"$kit/text.cpp" <<'EOF'
// The game's two faces, as Debian installs them, drawn by the shared part.
#include "platform/kit_impl.h"
#include "platform/ppm/kit_ppm.h"
#include "platform/stb/faces.h"

namespace zk {

bool fonts_start() {
    return faces_open("/usr/share/fonts/truetype/rocknroll/RocknRollOne-Regular.ttf",
                      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
}

void fonts_stop() {
    faces_close();
}

bool text_can_draw() {
    return kit_up;
}

}  // namespace zk
EOF

# Step: the present, and the runner's screenshots as PPM pictures.
cat >"$kit/system.cpp" <<'EOF'
// No window: the picture is drawn and kept, and a screenshot is a PPM.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/draw.h"
#include "platform/common/data_folder.h"
#include "platform/common/kit_life.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/ppm/kit_ppm.h"

namespace zk {
bool kit_up = false;
}  // namespace zk

using namespace zk;

namespace {
uint64_t presents = 0;
constexpr KitDevices devices{sound_start, sound_stop};
}  // namespace

int ChangeWindowMode(int) { return 0; }

int sys_init() {
    if (kit_up) return 0;
    kit_up = true;
    presents = 0;
    data_folder_start();
    kit_start(devices);
    return 0;
}

int sys_end() {
    if (!kit_up) return 0;
    kit_stop(devices);
    kit_up = false;
    return 0;
}

int sys_pump() { return kit_up ? 0 : -1; }

int sys_present() {
    if (!kit_up) return -1;
    {
        DrawClock clock;
        text_draw_log();
    }
    kit_frame_shown(presents);
    return 0;
}

void kit_set_pacing(int) {}
void kit_set_hold_inactive(int) {}
void kit_wait_sounds() {}

int kit_shown_png(std::vector<unsigned char>& picture) {
    picture.clear();
    if (!kit_up || presents == 0) return -1;
    std::string head = "P6\n" + std::to_string(screen_w) + " " + std::to_string(screen_h) + "\n255\n";
    picture.assign(head.begin(), head.end());
    const uint32_t* p = canvas_shown();
    for (int i = 0; i < screen_w * screen_h; ++i)
        for (int shift : {16, 8, 0}) picture.push_back(uint8_t(p[i] >> shift));
    return 0;
}

int kit_save_shown_png(const char*) { return -1; }
EOF

"$src/tests/kits/build_on_kit.sh" "$tree" ppm "$out"

failed=0
if ldd "$out/zanverk-sim" "$out/stage/lib/zanverk/zanverk" | grep -i 'sdl\|mixer\|fontconfig'; then
    echo "FAIL: the ppm kit's programs link the libraries above" >&2
    failed=1
fi
for file in bin/zanverk lib/zanverk/zanverk share/zanverk/dat; do
    [ -e "$out/stage/$file" ] || { echo "FAIL: the install has no $file" >&2; failed=1; }
done

# The loading text (the plain face), the spell select (the pop face) and a
# frame of the third spell, on both kits.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=(1 8 400)
ppm_shots=() sdl_shots=()
for f in "${frames[@]}"; do
    ppm_shots+=(--shot "$f:$scratch/ppm-$f.ppm")
    sdl_shots+=(--shot "$f:$scratch/sdl-$f.png")
done
script=$src/tools/sim/scripts/stage3.txt
(cd "$scratch" && "$out/zanverk-sim" --input "$script" --seed 1 --invincible --frames 400 \
    "${ppm_shots[@]}") 2>"$scratch/ppm.err" || { cat "$scratch/ppm.err" >&2; failed=1; }
(cd "$scratch" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/zanverk-sim" \
    --input "$script" --seed 1 --invincible --frames 400 "${sdl_shots[@]}") 2>/dev/null
if grep 'cannot load' "$scratch/ppm.err" >&2; then
    echo "FAIL: the ppm kit refused the files above" >&2
    failed=1
fi
same() {  # frame, and --texts if it shows texts
    python3 "$src/tests/kits/same_picture.py" "$scratch/ppm-$1.ppm" "$scratch/sdl-$1.png" \
        ${2:+"$2"} || failed=1
}
same 1 --texts
same 8 --texts
same 400
[ "$failed" = 0 ] && echo "new kit: built, installed, and its pictures are the SDL runner's"
exit "$failed"
