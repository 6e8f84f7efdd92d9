/*
 * Picks one folder prefix at start and puts it before the game's data names as they are opened, so
 * data_folder_start has to run before data_path; until then names resolve against the current
 * folder.
 */
#include "platform/common/data_folder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit_impl.h"
#include "platform/os/os.h"

namespace zk {

namespace {

std::string root;  // empty: the current folder; else ends in '/'

// Joined without a separator, so folder must be empty or end in '/'.
bool has_data(const std::string& folder) {
    return os_is_folder(folder + "dat");
}

}  // namespace

void data_folder_start() {
    root.clear();
    if (has_data("")) return;
    std::string program = os_program_folder();
    if (!program.empty() && has_data(program)) {
        root = program;
        kit_log(
            "no dat/ in the current folder (%s); reading the game's data from "
            "%sdat, beside the program",
            os_current_folder().c_str(), root.c_str());
        return;
    }
    kit_log(
        "the game's data folder dat/ is neither in the current folder (%s) nor "
        "beside the program (%s), so it runs without pictures and sounds; start it "
        "with scripts/play.sh from the source folder, or as zanverk once installed",
        os_current_folder().c_str(), program.empty() ? "unknown" : program.c_str());
}

std::string data_path(const char* path) {
    if (!path) return std::string();
    if (root.empty()) return path;
    // Skipping two characters drops "./": with root "/opt/zk/", "./dat/img/a" becomes
    // "/opt/zk/dat/img/a". Null marks a name outside dat/, returned unchanged.
    const char* rest = std::strncmp(path, "./dat/", 6) == 0 ? path + 2
                       : std::strncmp(path, "dat/", 4) == 0 ? path
                                                            : nullptr;
    return rest ? root + rest : std::string(path);
}

}  // namespace zk
