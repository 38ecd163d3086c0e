"""A private X display (Xvfb) and the means to act on its windows like a person would."""

import ctypes
import ctypes.util
import os
import subprocess
import time

from polling import wait_for
from processes import end_process, start


class Window:
    def __init__(self, desktop, window_id):
        self.desktop = desktop
        self.id = window_id

    def geometry(self):
        out = self.desktop.xdotool("getwindowgeometry", "--shell", str(self.id))
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y, repeat=1, button=1):
        """Clicks at (x, y) inside the window, as a pointer would."""
        self.desktop.xdotool("mousemove", "--window", str(self.id), str(x), str(y))
        self.desktop.xdotool("click", "--repeat", str(repeat), "--delay", "60", str(button))

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def right_click(self, x, y):
        self.click(x, y, button=3)

    def press(self, key):
        """Gives the window the keyboard focus and presses a key on the real keyboard."""
        self.desktop.xdotool("windowfocus", str(self.id))
        self.desktop.xdotool("key", key)

    def pid(self):
        return int(self.desktop.xdotool("getwindowpid", str(self.id)))

    def request_close(self):
        """What a window manager sends when the user clicks the close box."""
        self.desktop.x11.send_delete_window(self.id)


class _Xlib:
    """The few Xlib calls that xdotool has no command for."""

    class _ClientMessage(ctypes.Structure):
        _fields_ = [
            ("type", ctypes.c_int),
            ("serial", ctypes.c_ulong),
            ("send_event", ctypes.c_int),
            ("display", ctypes.c_void_p),
            ("window", ctypes.c_ulong),
            ("message_type", ctypes.c_ulong),
            ("format", ctypes.c_int),
            ("data", ctypes.c_long * 5),
        ]

    class _Event(ctypes.Union):
        pass

    _Event._fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]

    ClientMessage = 33

    def __init__(self, display_name):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display_name = display_name.encode()

    def send_delete_window(self, window_id):
        display = self.lib.XOpenDisplay(self.display_name)
        if not display:
            raise RuntimeError("cannot open display")
        try:
            event = self._Event()
            event.client.type = self.ClientMessage
            event.client.window = window_id
            event.client.message_type = self.lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = self.lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.client.data[1] = 0  # CurrentTime
            self.lib.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
            self.lib.XFlush(display)
        finally:
            self.lib.XCloseDisplay(display)


class Desktop:
    """Xvfb on a display number that the server picks itself, without a window manager."""

    def __init__(self, log_dir):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(log_dir, "xvfb.log"), "wb")
        self.process = start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.x11 = _Xlib(self.display)

    def close(self):
        end_process(self.process)
        self.log.close()

    def environment(self, base):
        env = dict(base)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.environment(os.environ),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0 and args[0] != "search":
            raise RuntimeError(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def windows(self, name, pid=None):
        """The visible windows whose title matches the pattern, of one process if given."""
        args = ["search", "--all", "--onlyvisible"]
        if pid is not None:
            args += ["--pid", str(pid)]
        args += ["--name", name]
        return [Window(self, int(w)) for w in self.xdotool(*args).split()]

    def wait_for_window(self, name, program, timeout=20):
        """The first visible window of the program whose title matches; fails at once when the
        program ends before it shows one."""

        def found():
            windows = self.windows(name, program.pid)
            if not windows and not program.running():
                raise AssertionError(f"the program ended ({program.exit_code()}) before a "
                                     f"window named {name!r} showed:\n{program.output()}")
            return windows

        return wait_for(found, timeout, f"a window named {name!r}")[0]

    def other_windows(self, pid, beside):
        known = {w.id for w in beside}
        return [w for w in self.windows(".*", pid) if w.id not in known]

    def wait_for_new_window(self, pid, beside, what, timeout=30):
        """The first visible window of the process other than the given ones: a message box,
        a menu."""
        return wait_for(lambda: self.other_windows(pid, beside), timeout, what)[0]

    def answer_message_box(self, pid, beside, key="Return", timeout=30):
        """Waits for a message box of the process and answers it with a key; presses again
        while the box stays, as an impatient user would."""
        box = self.wait_for_new_window(pid, beside, "a message box", timeout)
        deadline = time.monotonic() + timeout
        while box.id in {w.id for w in self.other_windows(pid, beside)}:
            if time.monotonic() > deadline:
                raise AssertionError("the message box did not close")
            try:
                box.press(key)
            except RuntimeError:
                pass  # the box went away between the look and the key
            time.sleep(0.3)
