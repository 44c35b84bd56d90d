"""What the end-to-end tests of the desktop programs share: the strict reader
of the session file, the X server (Xvfb), xdotool, and a Game that finds the
program's window by its process and plays it by keys and clicks.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

GAME = "morvik_30_word_list_delayed_recall"
FILE_NAME = GAME + "_sessions.csv"
HEADER = [
    "game", "status", "started_at", "ended_at", "duration_seconds", "language",
    "levels_cleared", "correct_actions", "wrong_actions", "hints_used", "restarts", "score",
]
STAMP = re.compile(r"\d{4}-\d\d-\d\dT([01]\d|2[0-3]):[0-5]\d:[0-5]\d$")


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


# ---- strict CSV -------------------------------------------------------------

def parse_strict_csv(data: bytes):
    check(not data.startswith(b"\xef\xbb\xbf"), "byte-order mark")
    text = data.decode("utf-8")
    records, i, n = [], 0, len(text)
    while i < n:
        record = []
        while True:
            field = ""
            if i < n and text[i] == '"':
                i += 1
                while True:
                    check(i < n, "unterminated quoted field")
                    if text[i] == '"':
                        if i + 1 < n and text[i + 1] == '"':
                            field += '"'
                            i += 2
                            continue
                        i += 1
                        break
                    field += text[i]
                    i += 1
                check(any(c in field for c in ',"\r\n'), "needless quotes")
            else:
                while i < n and text[i] not in ',\r\n':
                    check(text[i] != '"', "bare quote in a field")
                    field += text[i]
                    i += 1
            record.append(field)
            if i < n and text[i] == ',':
                i += 1
                continue
            check(text[i:i + 2] == "\r\n", "record %d does not end in CR LF" % (len(records) + 1))
            i += 2
            break
        records.append(record)
    return records


def read_rows(path):
    records = parse_strict_csv(open(path, "rb").read())
    check(records and records[0] == HEADER, "header missing or not first")
    rows = []
    for r in records[1:]:
        check(r != HEADER, "header written twice")
        check(len(r) == 12, "row of %d fields" % len(r))
        check(r[0] == GAME, "game " + r[0])
        check(r[1] in ("completed", "stopped"), "status " + r[1])
        check(STAMP.match(r[2]) and STAMP.match(r[3]), "time stamps %s %s" % (r[2], r[3]))
        check(r[5] == "ko", "language " + r[5])
        for c in (4, 6, 7, 8, 9, 10, 11):
            check(re.fullmatch(r"0|[1-9]\d*", r[c]) is not None, "%s is %r" % (HEADER[c], r[c]))
        rows.append(dict(zip(HEADER, r)))
    return rows


def check_new_row(records, before, answers, elapsed, rows=1, levels=0):
    """The session file `records` holds the rows `before` unchanged, then
    `rows` new ones, the last of them "stopped" after `answers` answers and
    `levels` levels cleared, with counters and a duration that fit; gives its
    right and wrong answers."""
    found = read_rows(records) if os.path.exists(records) else []
    check(found[:len(before)] == before, "earlier rows changed")
    new = found[len(before):]
    check(len(new) == rows, "%d new rows in %s, expected %d" % (len(new), records, rows))
    row = new[-1]
    right, wrong = int(row["correct_actions"]), int(row["wrong_actions"])
    check(row["status"] == "stopped", "status " + row["status"])
    check(right + wrong == answers, "%d right + %d wrong, %d answers given"
          % (right, wrong, answers))
    check(int(row["score"]) == right, "score %s, right %d" % (row["score"], right))
    check(int(row["levels_cleared"]) == levels, "levels_cleared %s, expected %d"
          % (row["levels_cleared"], levels))
    check(int(row["hints_used"]) == int(row["restarts"]) == 0, "unused counters")
    check(0 <= int(row["duration_seconds"]) <= elapsed + 1,
          "duration %s for a run of %.1f s" % (row["duration_seconds"], elapsed))
    return right, wrong


# ---- X ------------------------------------------------------------------------

class X11:
    """The few Xlib calls xdotool lacks: the close request and a screenshot."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        pass

    Event._fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                    ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    def __init__(self, display):
        lib = ctypes.util.find_library("X11") or "libX11.so.6"
        self.x = ctypes.cdll.LoadLibrary(lib)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_long, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(X11.Image)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = display
        self._dpy = None
        # Xlib's default handler ends the process on a protocol error (a window
        # that is gone, say); report it as no picture instead.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._on_error = handler_type(lambda dpy, event: 0)
        self.x.XSetErrorHandler.argtypes = [handler_type]
        self.x.XSetErrorHandler(self._on_error)

    def _grab(self, dpy, drawable, width, height):
        img = self.x.XGetImage(dpy, drawable, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        im = img.contents
        try:
            return im.width, im.height, im.bytes_per_line, ctypes.string_at(
                im.data, im.bytes_per_line * im.height)
        finally:
            self.x.XFree(im.data)
            self.x.XFree(img)

    def capture(self, window, width, height):
        """The window's pixels, to tell whether the program has reacted."""
        if self._dpy is None:
            self._dpy = self._open()
        self.x.XSync(self._dpy, 0)
        grabbed = self._grab(self._dpy, window, width, height)
        return grabbed[3] if grabbed else None

    def _open(self):
        dpy = self.x.XOpenDisplay(self.display.encode())
        check(dpy, "cannot open display " + self.display)
        return dpy

    def request_close(self, window):
        """What a window manager sends when the close button is pressed."""
        dpy = self._open()
        try:
            ev = X11.Event()
            ev.xclient.type = 33  # ClientMessage
            ev.xclient.window = window
            ev.xclient.message_type = self.x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            ev.xclient.format = 32
            ev.xclient.l[0] = self.x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            ev.xclient.l[1] = 0  # CurrentTime
            check(self.x.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)) != 0, "XSendEvent")
            self.x.XFlush(dpy)
        finally:
            self.x.XCloseDisplay(dpy)

    def screenshot(self, path, width, height):
        """The whole screen as a PNG, for a person to look at after a failure."""
        dpy = self._open()
        try:
            grabbed = self._grab(dpy, self.x.XDefaultRootWindow(dpy), width, height)
            check(grabbed, "XGetImage")
            w, h, stride, raw = grabbed
            rows = bytearray()
            for y in range(h):
                line = raw[y * stride:y * stride + w * 4]
                rgb = bytearray(w * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
                rows += b"\x00" + rgb
        finally:
            self.x.XCloseDisplay(dpy)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def xdotool(display, *args):
    out = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=20)
    return out.stdout.strip()


class Xvfb:
    WIDTH, HEIGHT = 1500, 1000

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (self.WIDTH, self.HEIGHT),
             "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            part = os.read(r, 16)
            if not part:
                break
            number += part
        os.close(r)
        check(number.strip(), "Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


# ---- the program ----------------------------------------------------------------

# The answer buttons' centres in the windows the tests see, from the layout's
# worked examples: on 1440 x 900 the buttons are (160, 436, 548, 126),
# (732, 436, 548, 126), (160, 586, 548, 126) and (732, 586, 548, 126); on the
# smallest desktop, 1100 x 740, (40, 436, 498, 121), (562, 436, 498, 121),
# (40, 581, 498, 121) and (562, 581, 498, 121).
ANSWER_CENTRES = {
    (1440, 900): [(434, 499), (1006, 499), (434, 649), (1006, 649)],
    (1100, 740): [(289, 496), (811, 496), (289, 641), (811, 641)],
}

# The program's test seam: with this variable at 1 it writes a line
# "nuriham-state state=... level=... question=... study=... focus=...
# feedback=... answers=... session=..." whenever what it shows changes.
STATE_VARIABLE = "NURIHAM_TEST_STATE"
STATE_PREFIX = "nuriham-state "


def with_state_lines(env):
    """`env` with the program's state lines switched on."""
    return dict(env, **{STATE_VARIABLE: "1"})


def signals_as_from_a_terminal(then=None):
    """A child set-up giving SIGINT, SIGQUIT and SIGHUP their default actions, as
    a program started from a terminal has them: a test run started as a
    background job hands them down ignored, and SDL leaves an ignored SIGINT
    ignored. `then` runs after."""
    def reset():
        for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
            signal.signal(sig, signal.SIG_DFL)
        if then is not None:
            then()
    return reset


class Game:
    """The program started by `command` with `env` (which names the X display),
    its window found, and the helpers that play it by keys and clicks.

    When `env` switches the program's state lines on, every action waits for
    the program to report the state it leads to (and, after an answer, for the
    feedback to end), and fails with the last state seen when that does not
    come in time. Without them it waits for the window's picture to change."""

    def __init__(self, command, x, env, cwd=None, start_timeout=60, state_timeout=30,
                 preexec_fn=None):
        self.x = x
        self.out = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=self.out,
                                     stderr=subprocess.STDOUT,
                                     preexec_fn=signals_as_from_a_terminal(preexec_fn))
        self.window = None
        self.answering = False
        self.uses_state = env.get(STATE_VARIABLE) == "1"
        self.state_timeout = state_timeout
        self.states = []    # every state line so far, as dicts
        self._read_at = 0
        self._partial = b""
        deadline = time.time() + start_timeout
        while time.time() < deadline and self.proc.poll() is None:
            # By process: the window carries _NET_WM_PID; its title is not
            # matched reliably by xdotool's regular expressions.
            found = xdotool(x.display, "search", "--onlyvisible", "--pid", str(self.proc.pid))
            if found:
                self.window = int(found.split()[0])
                break
            time.sleep(0.2)
        check(self.window, "the window did not appear")
        geometry = xdotool(x.display, "getwindowgeometry", "--shell", str(self.window))
        g = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        self.width, self.height = int(g["WIDTH"]), int(g["HEIGHT"])
        xdotool(x.display, "windowfocus", "--sync", str(self.window))
        if self.uses_state:
            self.wait_state("the first frame of the menu", lambda s: s["state"] == "menu",
                            since=0, timeout=start_timeout)
        deadline = time.time() + 30
        while self.capture() is None and time.time() < deadline:
            time.sleep(0.1)

    # ---- the program's state lines ----

    def _read_states(self):
        fd = self.out.fileno()
        while True:
            data = os.pread(fd, 65536, self._read_at)
            if not data:
                break
            self._read_at += len(data)
            self._partial += data
        *complete, self._partial = self._partial.split(b"\n")
        for raw in complete:
            line = raw.decode("utf-8", "replace").strip()
            if line.startswith(STATE_PREFIX):
                fields = dict(f.split("=", 1) for f in line[len(STATE_PREFIX):].split())
                self.states.append({k: (v if k == "state" else int(v))
                                    for k, v in fields.items()})

    def state(self):
        """The last state the program reported."""
        self._read_states()
        check(self.states, "the program reported no state")
        return self.states[-1]

    def wait_state(self, what, pred, since, timeout=None):
        """Until a state reported after the first `since` ones satisfies
        `pred`; gives its index. Fails when the program ends first or nothing
        fitting comes within `timeout` seconds."""
        timeout = self.state_timeout if timeout is None else timeout
        deadline = time.time() + timeout
        while True:
            self._read_states()
            for i in range(since, len(self.states)):
                if pred(self.states[i]):
                    return i
            if self.proc.poll() is not None:
                raise Failure("the program ended while waiting for: " + what)
            if time.time() >= deadline:
                last = self.states[-1] if self.states else "none"
                raise Failure("no state for %s within %d s (last state: %s)"
                              % (what, timeout, last))
            time.sleep(0.02)

    # ---- the window's picture ----

    def capture(self):
        return self.x.capture(self.window, self.width, self.height)

    def wait_change(self, before, what, timeout=30):
        """Until the window shows something else than `before`. Waiting on the
        screen instead of the clock keeps a slow or busy machine from losing
        input to a screen that is not there yet."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise Failure("the program ended during: " + what)
            if self.capture() != before:
                return
            time.sleep(0.05)
        raise Failure("no reaction to: " + what)

    def settle(self, timeout=10):
        """Until two looks a moment apart show the same picture; fails when
        the picture keeps changing for `timeout` seconds."""
        last = self.capture()
        deadline = time.time() + timeout
        while time.time() < deadline:
            time.sleep(0.25)
            now = self.capture()
            if now == last:
                return now
            last = now
        raise Failure("the window's picture did not settle within %d s" % timeout)

    # ---- actions ----

    def act(self, what, do, answer=False):
        if not self.uses_state:
            before = self.settle()
            do()
            self.wait_change(before, what)
            if answer:
                # The answer's feedback, then the next question once it expires.
                feedback = self.settle()
                self.wait_change(feedback, what + " (end of feedback)")
            self.settle()
            return
        # Every action the tests take changes the reported state; an answer
        # starts the feedback, and the next action waits for its end.
        self._read_states()
        since = len(self.states)
        do()
        reached = self.wait_state(what, lambda s: True, since)
        if self.states[reached]["feedback"]:
            self.wait_state(what + " (end of feedback)", lambda s: not s["feedback"],
                            reached + 1)

    def key(self, name):
        self.act("key " + name, lambda: xdotool(self.x.display, "key", "--clearmodifiers", name),
                 answer=self.answering)

    def option_center(self, index):
        """The centre of answer button `index` (of four, in two columns)."""
        size = (self.width, self.height)
        check(size in ANSWER_CENTRES, "no worked answer layout for a %dx%d window" % size)
        return ANSWER_CENTRES[size][index]

    def click(self, x, y):
        self.act("click at %d,%d" % (x, y),
                 lambda: xdotool(self.x.display, "mousemove", "--window", str(self.window), str(x),
                                 str(y), "click", "1"),
                 answer=self.answering)

    def play(self, answers):
        """From the menu through the study screen to `answers` answered questions,
        by keys and clicks in turn."""
        self.key("space")   # start
        self.key("Return")  # past the shopping list
        self.answering = True
        for n in range(answers):
            if n % 2 == 0:
                self.key("space")  # the focus starts on the first answer
            else:
                self.click(*self.option_center(n % 4))
        self.answering = False

    def wait_exit(self, timeout=30):
        start = time.time()
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the program did not end within %d s" % timeout)
        self.exit_seconds = time.time() - start
        self.out.seek(0)
        self.output = self.out.read().decode("utf-8", "replace")
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run_main(main):
    """Ends the process with main()'s status, or 1 after a failure outside
    its cases (a missing tool, an X server that does not start)."""
    try:
        sys.exit(main())
    except Failure as e:
        print("FAIL", e)
        print("0 passed, 1 failed")
        sys.exit(1)
