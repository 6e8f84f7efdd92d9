// libFuzzer target: the replay link's decoder, which reads whatever an
// address holds. The first byte picks what the rest is: 0 the link's text
// as typed (base64url and all), 1 its bytes (the form byte and the deflate
// stream), so that mutations reach the inflater and the body's reader and do
// not die at the first letter outside base64url.
//
// Whatever decodes must encode again, and decode to the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay/deflate.h"
#include "replay/link_bytes.h"
#include "replay/replay_link.h"

namespace {

bool same(const replay_link& a, const replay_link& b) {
    if (a.options != b.options || a.frames != b.frames || a.final_hash != b.final_hash ||
        a.checkpoint_every != b.checkpoint_every || a.checkpoints != b.checkpoints ||
        a.runs.size() != b.runs.size())
        return false;
    for (size_t i = 0; i < a.runs.size(); i++)
        if (a.runs[i].frames != b.runs[i].frames || a.runs[i].held != b.runs[i].held) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string payload;
    if (data[0] == 0)
        payload.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    else
        payload = base64url_encode(byte_vector(data + 1, data + size));
    std::string why;
    std::optional<replay_link> link = decode_link(payload, why);
    if (!link) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::optional<replay_link> again = decode_link(encode_link(*link), why);
    if (!again || !same(*link, *again)) std::abort();
    return 0;
}
