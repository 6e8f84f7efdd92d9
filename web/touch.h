// The page's touch controls: fingers on the page turned into the game's own
// buttons, frame by frame, so that a touch game is a game of buttons like
// any other (recorded, replayed and hashed the same way).
//
// Flying is a relative drag: the ship goes by the finger's displacement at
// its own speeds and stops where the displacement is used up. A finger on
// the field shoots, a second finger slows. On the menus a tap is a cursor
// move and a choice, as keys would make them.
#pragma once

// The buttons the fingers hold in the coming frame, by scan code (1: held),
// from where the game stands now. Called once per frame, before the frame.
void touch_frame_keys(unsigned char keys[256]);

// Forgets every finger and tap (the page lost its focus or its game).
void touch_reset();

// Called by the page's script (exported, see touch.cpp):
//   zk_touch(kind, id, x, y)   a finger starts (0), moves (1), ends (2) or is
//                              cancelled (3), at (x, y) in picture pixels;
//   zk_touch_choose(item)      the page's button for the menu's item tapped,
//                              as a tap on the item's row would be;
//   zk_touch_back(down)        the page's back control pressed or let go.
