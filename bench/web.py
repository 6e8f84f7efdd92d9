"""The page's frame with a full snow pool, in headless Chromium on a phone.

    /usr/bin/python3 bench/web.py [SITE] [--rates 1,4] [--present 2d,webgl]
                                  [--frames N] [--batch] [--gpu] [--profile FILE]

Plays the snow spell (tools/sim/scripts/stage5.txt, the ship invincible) in
the page's test mode on a 375 x 667 touch viewport at twice the pixels (the
field with its strips across the width, as a phone held upright shows it
in play: 750 x 938 device pixels), as fast as the page can until the boss's
pool holds all its 3,000 bullets (from the script's frame 6,437 on), then N
more frames (1,800 by default) one per display frame, every picture shown,
as a player's page runs them: the bullets stay at 3,000 throughout. Once for
each CPU throttling rate (Chromium's Emulation.setCPUThrottlingRate: 4 is
the usual stand-in for a mid-range phone's processor) and each way of
showing the picture (?present=2d, the picture drawn on the processor and
put on a 2D canvas, or ?present=webgl, the picture drawn by the GPU).

For each run, over the frames with a full pool:
- the whole frame as the page times it (the two halves of a frame, the
  present included): median, 99th percentile and maximum, in milliseconds;
- frames per second: the game's frames over the wall time of those frames;
- processor time per frame from /proc: the page's main thread, and all of
  Chromium's processes (the compositor, the GPU process's work and the
  browser's included). Throttling slows only the page's main thread, and
  spends processor time of its own on it.
The wall-clock figures count what other jobs take from the page: on a busy
machine they measure the machine. Never run this under chrt: the throttled
main thread would hold a core at real-time priority.

--batch runs the timed frames as fast as the page can too (every picture
put on the canvas, the page composited between batches only), which a page
of before the live runs also does; --gpu starts Chromium with its GPU path
on SwiftShader, as on a machine with a GPU (by default headless Chromium
composites in software, reading every WebGL picture back on the page's main
thread, and WebGL runs on SwiftShader either way): measure ?present=webgl
with it. SwiftShader then stands in for the phone's GPU on this machine's
processors, far slower than one: the frames a second and all of Chromium's
time measure it, the page's own frame and main thread do not; --profile writes a .cpuprofile of the first run's
timed frames (DevTools opens it) and prints where the main thread's time
went. The page's program names its functions when built with
--profiling-funcs at link time.
"""

import argparse
import collections
import json
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402

SCRIPTS = os.path.join(ROOT, "tools", "sim", "scripts")
FULL_FROM = 6437  # the script's first frame with all 3,000 bullets
PHONE = dict(width=375, height=667, mobile=True, touch=True, scale=2)
TICK = os.sysconf("SC_CLK_TCK")

STATE = ("window.Module && Module.calledRun ? "
         "JSON.parse(Module.UTF8ToString(Module._zk_page_state())).frame : -1")
RESULT = "document.getElementById('result').textContent"


def processes(root):
    """Chromium's process ids: the browser and everything it started."""
    children = collections.defaultdict(list)
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children[int(fields[1])].append(int(pid))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children[pid])
    return found


def cpu_seconds(stat_path):
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICK


def cpu_snapshot(browser):
    """Processor seconds: of each renderer's main thread, and of all of
    Chromium."""
    mains, total = {}, 0.0
    for pid in processes(browser.process.pid):
        total += cpu_seconds(f"/proc/{pid}/stat")
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                renderer = b"--type=renderer" in f.read()
        except OSError:
            renderer = False
        if renderer:
            mains[pid] = cpu_seconds(f"/proc/{pid}/task/{pid}/stat")
    return mains, total


def spread(part):
    """Median / p99 / maximum of one of the bench line's figures."""
    return "%.2f / %.2f / %.2f" % (part["median"], part["p99"], part["max"])


def where_time_went(profile, top=12):
    """The functions the main thread spent its samples in, by their own time."""
    nodes = {n["id"]: n for n in profile["nodes"]}
    counts = collections.Counter(profile["samples"])
    total = sum(counts.values()) or 1
    own = collections.Counter()
    for node, n in counts.items():
        frame = nodes[node]["callFrame"]
        own[frame["functionName"] or "(anonymous)"] += n
    return "\n".join("  %5.1f %%  %s" % (100 * n / total, name)
                     for name, n in own.most_common(top))


def run(browser, server, rate, present, frames, batch, profile):
    full = FULL_FROM
    url = (f"{server.base}?input=scripts/stage5.txt&seed=1&invincible=1&bench=1"
           f"&frames={full + frames - 1}&present={present}")
    if not batch:
        url += f"&live={full}"
    page = browser.new_page(**PHONE)
    try:
        page.throttle(rate)
        page.goto(url)
        # The frames before the full pool run as fast as the page can; the
        # timed ones begin at frame `full`.
        while True:
            frame = page.evaluate(STATE)
            if frame >= full - 1 or page.evaluate(RESULT):
                break
            time.sleep(0.05 if frame >= full - 200 else 0.5)
        began, first = time.monotonic(), page.evaluate(STATE)
        mains, total = cpu_snapshot(browser)
        if profile:
            page.send("Profiler.enable")
            page.send("Profiler.start")
        while not page.evaluate(RESULT):
            time.sleep(0.1)
        wall = time.monotonic() - began
        mains_after, total_after = cpu_snapshot(browser)
        if profile:
            data = page.send("Profiler.stop")["profile"]
            with open(profile, "w") as f:
                json.dump(data, f)
        shown = page.evaluate(STATE) - first
        main = max(mains_after[p] - mains.get(p, 0.0) for p in mains_after)
        bench = next(json.loads(line) for line in page.lines if line.startswith('{"frames"'))
        how = next((line for line in page.lines if line.startswith("zanverk: showing")), "?")
        end = next((line for line in page.lines if "final hash" in line), "")
        part = bench["full_pool"]
        row = {
            "present": how.replace("zanverk: showing the picture ", ""),
            "rate": rate,
            "frames": part["frames"],
            "bullets": bench["peak_bullets"],
            "frame": spread(part["frame_ms"]) if part["frames"] else "–",
            "fps": shown / wall,
            "main": main * 1000 / max(shown, 1),
            "all": (total_after - total) * 1000 / max(shown, 1),
            "hash": end.rsplit(" ", 1)[-1],
        }
        if profile:
            row["profile"] = where_time_went(data)
        return row
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--rates", default="1,4")
    parser.add_argument("--present", default="2d,webgl")
    parser.add_argument("--frames", type=int, default=1800)
    parser.add_argument("--batch", action="store_true")
    parser.add_argument("--gpu", action="store_true")
    parser.add_argument("--profile")
    args = parser.parse_args()

    extra = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] if args.gpu else []
    print("load before: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    print("| present | CPU throttling | frames timed | bullets | whole frame ms median / p99 / max"
          " | frames a second | main thread ms / frame | all of Chromium ms / frame |")
    print("|---|---|---|---|---|---|---|---|")
    hashes = set()
    with cdp.Server(args.site, {"/scripts/": SCRIPTS}) as server, cdp.Browser(extra) as browser:
        profile = args.profile
        for present in args.present.split(","):
            for rate in (float(r) for r in args.rates.split(",")):
                r = run(browser, server, rate, present, args.frames, args.batch, profile)
                print("| %s | %g× | %d | %d | %s | %s | %.2f | %.2f |" % (
                    r["present"], r["rate"], r["frames"], r["bullets"], r["frame"],
                    "%.1f" % r["fps"], r["main"], r["all"]), flush=True)
                if profile:
                    print("where the main thread's time went (own time, share of samples):")
                    print(r["profile"])
                    profile = None
                hashes.add(r["hash"])
        print(browser.version)
    print("final hash of every run: %s" % ", ".join(sorted(hashes)))
    print("load after: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
