// Where the game's data folder, dat/, is read from: the current folder, as
// the game names its files, or else the folder of the program itself.
#pragma once

namespace zk {

// Chooses the folder once, at sys_init; says on stderr, in one line, when the
// current folder has no dat/: which folder is used instead, or where it
// looked and how to start the game.
void data_folder_start();

// data_path (platform/kit_impl.h): the path to open for a file the game
// names ("./dat/img/..." or "dat/img/..."), under the chosen folder. Other
// paths are left alone.

}  // namespace zk
