"""A small client of Chromium's DevTools protocol, for the page's tests and
benchmarks: Debian's Chromium, headless, driven over --remote-debugging-pipe
(no port, no network, nothing beyond Python's standard library), and a static
server for the built page on 127.0.0.1.

    with Browser() as browser:
        page = browser.new_page(375, 667, mobile=True)
        page.goto(base)
        page.wait_for("Module.calledRun")

Commands wait for their answer (send); events are kept per page until a test
asks for them (wait_event), so that none is missed between a command and the
wait for its consequence.
"""

import base64
import fcntl
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".wav": "audio/wav",
    ".mp3": "audio/mpeg",
    ".ttf": "font/ttf",
}


class Error(Exception):
    """A command the browser refused, or a wait that timed out."""


# The keys the tests press: KeyboardEvent key, code and Windows key code.
KEYS = {
    "ArrowLeft": ("ArrowLeft", 37),
    "ArrowUp": ("ArrowUp", 38),
    "ArrowRight": ("ArrowRight", 39),
    "ArrowDown": ("ArrowDown", 40),
    "Enter": ("Enter", 13),
    "Escape": ("Escape", 27),
    "ShiftLeft": ("Shift", 16),
    "KeyZ": ("z", 90),
    "KeyX": ("x", 88),
    "KeyR": ("r", 82),
    "Space": (" ", 32),
    "Period": (".", 190),
    "Digit2": ("2", 50),
    "Digit4": ("4", 52),
}


def chromium_path():
    for p in (os.environ.get("CHROMIUM"), "/usr/bin/chromium", "/usr/bin/chromium-browser"):
        if p and os.path.exists(p):
            return p
    raise Error("no Chromium found (apt-get install chromium, or set CHROMIUM)")


class Browser:
    """Headless Chromium with a fresh profile, ended on close."""

    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="zanverk-chromium-")
        # The pipe's two ends are fds 3 (commands in) and 4 (answers out).
        cmd_r, self._cmd_w = os.pipe()
        self._out_r, out_w = os.pipe()
        args = [
            chromium_path(),
            "--headless",
            "--remote-debugging-pipe",
            "--user-data-dir=" + self.profile,
            "--no-sandbox",  # as root, and inside containers
            "--disable-gpu",
            "--mute-audio",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--disable-default-apps",
            "--disable-domain-reliability",
            "--metrics-recording-only",
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            # Sound waits for a gesture, as in a desktop browser.
            "--autoplay-policy=document-user-activation-required",
            *extra_args,
            "about:blank",
        ]

        def to_fds_3_and_4():
            a = fcntl.fcntl(cmd_r, fcntl.F_DUPFD, 10)
            b = fcntl.fcntl(out_w, fcntl.F_DUPFD, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log, preexec_fn=to_fds_3_and_4,
                                        pass_fds=(3, 4))
        os.close(cmd_r)
        os.close(out_w)
        self._next_id = 0
        self._lock = threading.Lock()
        self._write_lock = threading.Lock()
        self._answers = {}
        self._waiting = {}
        self._sessions = {}  # session id -> Page
        self.closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.version = self.send("Browser.getVersion")["product"]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._out_r, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                self._dispatch(json.loads(raw))
        self.closed = True
        with self._lock:
            for event in self._waiting.values():
                event.set()

    def _dispatch(self, message):
        if "id" in message:
            with self._lock:
                self._answers[message["id"]] = message
                event = self._waiting.pop(message["id"], None)
            if event:
                event.set()
            return
        page = self._sessions.get(message.get("sessionId"))
        if page:
            page._event(message["method"], message.get("params", {}))

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its answer; returns its id."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            self._waiting[ident] = threading.Event()
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self._write_lock:
            try:
                os.write(self._cmd_w, data)
            except OSError as e:
                raise Error(f"{method}: the browser is gone ({e})") from e
        return ident

    def send(self, method, params=None, session=None, timeout=60):
        """Sends a command and returns its result; raises Error if refused."""
        ident = self.post(method, params, session)
        event = self._waiting.get(ident)
        if event and not event.wait(timeout):
            raise Error(f"{method}: no answer in {timeout} s")
        with self._lock:
            self._waiting.pop(ident, None)
            answer = self._answers.pop(ident, None)
        if answer is None:
            raise Error(f"{method}: the browser ended ({self.process.poll()})")
        if "error" in answer:
            raise Error(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def new_page(self, width=800, height=640, mobile=False, touch=False, scale=1,
                 own_context=True):
        """A tab of its own, in a browser context of its own (no cookies,
        caches or service workers shared with another page); own_context
        False opens it in the profile's own context, which the browser does
        not take for a private window."""
        context = None
        create = {"url": "about:blank"}
        if own_context:
            context = self.send("Target.createBrowserContext")["browserContextId"]
            create["browserContextId"] = context
        target = self.send("Target.createTarget", create)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target,
                                                      "flatten": True})["sessionId"]
        page = Page(self, context, target, session)
        self._sessions[session] = page
        page.start(width, height, mobile, touch, scale)
        return page

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("Browser.close", timeout=10)
            except Error:
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self._cmd_w, self._out_r):
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab: its console lines and errors, its events, and the commands
    the tests use."""

    def __init__(self, browser, context, target, session):
        self.browser = browser
        self.context = context
        self.target = target
        self.session = session
        self.lines = []  # every console line, in order
        self.errors = []  # console errors and uncaught exceptions
        self._events = []
        self._cond = threading.Condition()
        self._intercepts = None

    def send(self, method, **params):
        return self.browser.send(method, params, self.session)

    def start(self, width, height, mobile, touch, scale):
        self.send("Page.enable")
        self.send("Runtime.enable")
        # The game holds still in a page without focus; headless tabs have
        # none of their own.
        self.send("Emulation.setFocusEmulationEnabled", enabled=True)
        self.set_viewport(width, height, mobile, touch, scale)

    def set_viewport(self, width, height, mobile=False, touch=False, scale=1):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)
        self.send("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)
        self.has_touch = touch

    # Events.

    def _event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            with self._cond:
                self.lines.append(text)
                if params["type"] == "error":
                    self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            with self._cond:
                self.errors.append(text)
        elif method == "Fetch.requestPaused" and self._intercepts is not None:
            self._answer_request(params)
            return
        with self._cond:
            self._events.append((method, params))
            self._cond.notify_all()

    def wait_event(self, method, accept=lambda params: True, timeout=30):
        """The first kept event of this name the predicate accepts (taken
        from the kept ones, so it may have come before the call)."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for i, (name, params) in enumerate(self._events):
                    if name == method and accept(params):
                        del self._events[: i + 1]
                        return params
                left = deadline - time.monotonic()
                if left <= 0 or self.browser.closed:
                    raise Error(f"no {method} in {timeout} s")
                self._cond.wait(left)

    def wait_error(self, part, timeout=30):
        """Waits until an error holding `part` has been recorded: a page's
        exception reaches us after what it did on the page before it."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while not any(part in e for e in self.errors):
                left = deadline - time.monotonic()
                if left <= 0 or self.browser.closed:
                    raise Error(f"no error with {part!r} in {timeout} s")
                self._cond.wait(left)

    def forget_events(self):
        with self._cond:
            self._events.clear()

    # Navigation and script.

    def goto(self, url, timeout=60):
        self.forget_events()
        result = self.send("Page.navigate", url=url)
        if result.get("errorText"):
            raise Error(f"{url}: {result['errorText']}")
        self.wait_event("Page.loadEventFired", timeout=timeout)

    def reload(self, timeout=60):
        self.forget_events()
        self.send("Page.reload")
        self.wait_event("Page.loadEventFired", timeout=timeout)

    def on_new_document(self, source):
        self.send("Page.addScriptToEvaluateOnNewDocument", source=source)

    def evaluate(self, expression, await_promise=True):
        """The value of a JavaScript expression (JSON-serialisable)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise, userGesture=False)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Error(details.get("exception", {}).get("description") or details.get("text"))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20, poll=0.05):
        """Polls an expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        value = None
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except Error:
                value = None  # between two documents
            if value:
                return value
            time.sleep(poll)
        raise Error(f"still {value!r} after {timeout} s: {expression}")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # Input.

    def key(self, code, down):
        key, vk = KEYS[code]
        self.send("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", key=key,
                  code=code, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def press(self, code):
        self.key(code, True)
        self.key(code, False)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def click_element(self, selector):
        box = self.evaluate("(() => { const r = document.querySelector(%s)"
                            ".getBoundingClientRect(); return [r.x + r.width / 2, "
                            "r.y + r.height / 2]; })()" % json.dumps(selector))
        self.click(*box)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd or touchCancel; points: the
        fingers still down after it, as (x, y) or (x, y, id) in CSS pixels."""
        touch_points = []
        for p in points:
            point = {"x": p[0], "y": p[1], "radiusX": 5, "radiusY": 5, "force": 1}
            if len(p) > 2:
                point["id"] = p[2]
            touch_points.append(point)
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=touch_points)

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    # Conditions.

    def throttle(self, rate):
        """CPU throttling: 4 is the usual stand-in for a mid-range phone."""
        self.send("Emulation.setCPUThrottlingRate", rate=rate)

    def set_offline(self, offline):
        self.send("Network.enable")
        self.send("Network.emulateNetworkConditions", offline=offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    def intercept(self, answers):
        """Answers requests whose URL path ends with a key of answers, with
        an HTTP status (int) or a body (bytes, status 200); the others go
        through."""
        self._intercepts = dict(answers)
        self.send("Fetch.enable", patterns=[{"urlPattern": "*"}])

    def _answer_request(self, params):
        path = urllib.parse.urlsplit(params["request"]["url"]).path
        for suffix, answer in self._intercepts.items():
            if path.endswith(suffix):
                if isinstance(answer, int):
                    self.browser.post("Fetch.fulfillRequest", {
                        "requestId": params["requestId"], "responseCode": answer,
                        "body": base64.b64encode(b"not found").decode()}, self.session)
                else:
                    self.browser.post("Fetch.fulfillRequest", {
                        "requestId": params["requestId"], "responseCode": 200,
                        "responseHeaders": [{"name": "Content-Type",
                                             "value": TYPES.get(os.path.splitext(path)[1],
                                                                "application/octet-stream")}],
                        "body": base64.b64encode(answer).decode()}, self.session)
                return
        self.browser.post("Fetch.continueRequest", {"requestId": params["requestId"]},
                          self.session)

    def close(self):
        self.browser._sessions.pop(self.session, None)
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target})
            if self.context:
                self.browser.send("Target.disposeBrowserContext",
                                  {"browserContextId": self.context})
        except Error:
            pass


class Server:
    """The built page on 127.0.0.1 at a free port: `site` at `prefix` (the
    site's root by default), and extra folders at prefixes of their own.
    Stopped by close(); `base` is the page's address."""

    def __init__(self, site, extra=None, prefix="/"):
        roots = [(p, os.path.abspath(d)) for p, d in (extra or {}).items()]
        roots.append((prefix, os.path.abspath(site)))

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
                for root_prefix, root in roots:
                    if not path.startswith(root_prefix):
                        continue
                    file = os.path.normpath(os.path.join(root, path[len(root_prefix):]))
                    if file != root and not file.startswith(root + os.sep):
                        break
                    if path.endswith("/"):
                        file = os.path.join(file, "index.html")
                    try:
                        with open(file, "rb") as f:
                            data = f.read()
                    except OSError:
                        break
                    self.send_response(200)
                    ext = os.path.splitext(file)[1]
                    self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
                    self.send_header("Content-Length", str(len(data)))
                    self.send_header("Cache-Control", "no-cache")
                    self.end_headers()
                    self.wfile.write(data)
                    return
                self.send_error(404)

            def log_message(self, *args):
                pass

        class Quiet(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a page closed in the middle of a download

        self.httpd = Quiet(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}{prefix}"
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
