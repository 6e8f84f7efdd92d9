// Replay links as recordings: a link read as the recording it holds, so that
// everything that plays and checks recordings takes links too, and a
// finished recording packed into its link.
#pragma once

#include <memory>
#include <string>

#include "replay/input_script.h"
#include "replay/replay_link.h"

// Opens a script given as a file, as a link (a whole address or its
// fragment, "#r=..."), or as a file that holds a link (one line that starts
// with "#r=" or "http"), for `option` ("--verify"). A link is read as its
// recording (link_recording_text). Throws usage_error naming a link's fault.
std::unique_ptr<input_script> open_script(const std::string& option, const std::string& given,
                                          script_part part = script_part::input);

// The link as a recording (recording.h): its options, input and end, and
// its checkpoints as lines of one hash (8 hex digits: the low 32 bits).
std::string link_recording_text(const replay_link& link);

// Reads a finished recording into what its link holds: its input, end and
// the hashes of its checkpoints. Throws usage_error if the recording has no
// end line or lacks a checkpoint's hash.
replay_link link_from_recording(input_script& input, input_script& hashes);
