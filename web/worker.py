"""Writes a built page's service worker: web/sw.js with the build's hash and
the SHA-256 of every file of the folder (as an integrity attribute writes
it), so that the worker keeps only the bytes this build made.

    python3 web/worker.py SITE [TEMPLATE]     (scripts/web.sh runs it)

Run again after a file of SITE changes; the tests do, to publish a new build.
"""

import base64
import hashlib
import json
import os
import sys


def main():
    site = sys.argv[1]
    template = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "sw.js")
    with open(template, encoding="utf-8") as t:
        text = t.read()
    files = sorted(os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
                   for root, _, names in os.walk(site) for name in names if name != "sw.js")
    # The build's name covers the worker's own text, so that a new worker
    # never fills, or on failing empties, the cache of the build in use.
    build = hashlib.sha256(text.encode())
    digests = {}
    for f in files:
        with open(os.path.join(site, f), "rb") as data:
            digest = hashlib.sha256(data.read()).digest()
        build.update(f.encode() + b"\0" + digest)
        digests[f] = "sha256-" + base64.b64encode(digest).decode()
    text = text.replace("@BUILD@", build.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(digests, indent=1))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
