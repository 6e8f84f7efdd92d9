// The key repeat of the menu cursors.
#pragma once

// Whether a cursor button with this held count moves the cursor this frame:
// on a fresh press, then on every multiple of `step` above `after`.
inline bool cursor_acts(int held, int step, int after) {
    return held == 1 || (held % step == 0 && held > after);
}
