"""Faults from outside: the window closed on every screen, the X server gone from under the
program, a screen picture that cannot be written, and ten thousand keys at once."""

import ctypes
import ctypes.util
import os
import select
import subprocess
import tempfile
import time
import unittest

import harness
from harness import DARKGREY, Program, XServer, needsx

GREEN, LIGHTGREEN, YELLOW, LIGHTRED = 0x00AA00, 0x55FF55, 0xFFFF55, 0xFF5555
# x of column 0 of the three charts.
CHARTS = (10, 220, 430)
# Inside the exit box's buttons, clear of their labels.
YESBUTTON, NOBUTTON = (260, 280), (330, 280)


def onresults(program):
    """Ends the title with a key; the first results once they are shown and still."""
    program.keys('space')
    return program.settled(lambda p: p.at(0, 0) != DARKGREY and len(p.colours()) > 2,
                           what='the first results')


def openbox(program, under):
    """Esc on the results screen `under`; the screen once the exit box is up."""
    program.keys('Escape')
    return program.settled(lambda p: p.differences(under) > 0 and p.at(*YESBUTTON) == YELLOW,
                           what='the exit box')


class Typist:
    """Letters typed into the window at full speed, faster than experiments run, for as long
    as the block lasts: behind the one being computed the program has a long queue of keys."""

    def __init__(self, server, count=3000):
        self.process = subprocess.Popen(['xdotool', 'key', '--delay', '0', *['a'] * count],
                                        env=server.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(1)

    def stop(self):
        self.process.kill()
        self.process.wait()


def toscreen(program, screen):
    """Brings the program to one of its screens: title, results, charts, dialog, or results
    with keys typed ahead (then the Typist, to be stopped)."""
    program.window()
    if screen == 'title':
        program.waitfor(lambda p: p.at(0, 0) == DARKGREY, what='the title')
        return None
    results = onresults(program)
    if screen == 'charts':
        program.keys('F1')
        program.settled(lambda p: all(p.at(x, 362) in (GREEN, LIGHTGREEN) for x in CHARTS),
                        what='the charts')
    elif screen == 'dialog':
        openbox(program, results)
    elif screen == 'typed ahead':
        return Typist(program.server)
    return None


class Exit:
    """Watches a process end through a pidfd: the moment it ended, to the millisecond."""

    def __init__(self, process):
        self.process = process
        self.fd = os.pidfd_open(process.pid)

    def after(self, start, timeout):
        """Milliseconds from start (time.monotonic()) until the process ended; None if it
        still runs after timeout seconds."""
        poller = select.poll()
        poller.register(self.fd, select.POLLIN)
        ended = poller.poll(timeout * 1000)
        now = time.monotonic()
        os.close(self.fd)
        return (now - start) * 1000 if ended else None


class XConnection:
    """An Xlib connection of the test's own, opened before the moment that is timed."""

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(harness._XEvent)]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError('cannot open display %s' % display)
        self.protocols = x.XInternAtom(self.d, b'WM_PROTOCOLS', 0)
        self.delete = x.XInternAtom(self.d, b'WM_DELETE_WINDOW', 0)

    def close(self):
        self.x.XCloseDisplay(self.d)

    def askclose(self, window):
        """WM_DELETE_WINDOW, as a window manager's close button sends it; the moment sent."""
        event = harness._XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.delete
        start = time.monotonic()
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.d)
        return start

    def destroy(self, window):
        """Destroys the window, as `xdotool windowclose` or xkill do; the moment sent."""
        start = time.monotonic()
        self.x.XDestroyWindow(self.d, window)
        self.x.XFlush(self.d)
        return start


class Wrapped(Program):
    """The program started through a command that sets up its surroundings and then execs
    it (so the process, its pid and its window stay the program's own)."""

    def __init__(self, server, wrapper):
        self.server = server
        self.dir = tempfile.mkdtemp(prefix='linesim-e2e-')
        self.process = subprocess.Popen(
            [*wrapper, harness.PROGRAM], cwd=self.dir, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=server.env)
        self.started = time.monotonic()
        self.win = None
        self.out = self.err = None


# A private mount namespace in which the current directory is covered by a read-only tmpfs:
# even root cannot write there.
READONLY = ['unshare', '--mount', 'sh', '-c',
            'mount -t tmpfs -o ro linesim-ro . && cd "$(pwd -P)" && exec "$@"', 'sh']


def canmountreadonly():
    probe = tempfile.mkdtemp(prefix='linesim-probe-')
    try:
        done = subprocess.run([*READONLY, 'sh', '-c', '! touch x 2>/dev/null'], cwd=probe,
                              capture_output=True, timeout=10)
        return done.returncode == 0 and not os.listdir(probe)
    except (OSError, subprocess.SubprocessError):
        return False
    finally:
        os.rmdir(probe)


def sanitized():
    """Whether the program was built with AddressSanitizer."""
    with open(harness.PROGRAM, 'rb') as f:
        return b'libasan.so' in f.read()


@needsx
class Closing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer().__enter__()
        cls.timings = []
        cls.env = cls.server.env
        if sanitized():
            # LeakSanitizer's scan at exit takes longer than the whole budget; it is not the
            # program's time, and the other cases here keep it on.
            options = cls.env.get('ASAN_OPTIONS', '')
            cls.env = dict(cls.env, ASAN_OPTIONS=options + (':' if options else '') +
                           'detect_leaks=0')

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        print('\nclose request to exit, ms: ' +
              ', '.join('%s %s %.1f' % t for t in cls.timings))

    def test_closing_the_window_on_every_screen_ends_it_with_0_within_100_ms(self):
        for screen in ('title', 'results', 'charts', 'dialog', 'typed ahead'):
            # With keys typed ahead the experiment under way is finished first; the
            # sanitizers make that ten times as long.
            budget = 500 if screen == 'typed ahead' and sanitized() else 100
            for how in ('asked to close', 'destroyed'):
                with self.subTest(screen=screen, how=how), \
                        Program(self.server, env=self.env) as p:
                    typist = toscreen(p, screen)
                    x = XConnection(self.server.display)
                    try:
                        watch = Exit(p.process)
                        start = (x.askclose if how == 'asked to close' else x.destroy)(int(p.win))
                        ms = watch.after(start, 5)
                    finally:
                        x.close()
                        if typist is not None:
                            typist.stop()
                    self.assertIsNotNone(ms, 'still running 5 s after the close')
                    self.timings.append((screen, how, ms))
                    status = p.wait(5)
                    self.assertEqual(status, 0, p.err.decode(errors='replace'))
                    self.assertLess(ms, budget)


@needsx
class ServerGone(unittest.TestCase):
    def test_the_x_server_killed_ends_it_within_a_second_with_status_1(self):
        timings = []
        for screen in ('title', 'results', 'dialog', 'typed ahead'):
            with self.subTest(screen=screen), XServer() as server, Program(server) as p:
                typist = toscreen(p, screen)
                watch = Exit(p.process)
                start = time.monotonic()
                server.process.kill()
                ms = watch.after(start, 5)
                if typist is not None:
                    typist.stop()
                self.assertIsNotNone(ms, 'still running 5 s after the X server went')
                timings.append((screen, ms))
                status = p.wait(5)
                err = p.err.decode(errors='replace')
                # Xlib's own report of the lost connection, and its exit status; no signal,
                # so no core dump either.
                self.assertEqual(status, 1, err)
                self.assertRegex(err, r'X connection to %s broken|XIO: +fatal IO error .* on X '
                                 r'server "%s"' % (server.display, server.display))
                self.assertEqual([f for f in os.listdir(p.dir) if f.startswith('core')], [])
                self.assertLess(ms, 1000)
        print('\nX server killed to exit, ms: ' + ', '.join('%s %.1f' % t for t in timings))


@needsx
class Keys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def readstderr(self, program, until, timeout=10):
        """Standard error as it comes, until a line holds `until`; the program's err keeps
        only the rest."""
        fd = program.process.stderr.fileno()
        seen = b''
        deadline = time.monotonic() + timeout
        while not any(until in line for line in seen.split(b'\n')[:-1]) and \
                time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                chunk = os.read(fd, 4096)
                if not chunk:
                    break
                seen += chunk
        return seen

    def test_printscreen_where_nothing_can_be_written_changes_nothing_and_says_why(self):
        cases = [('removed directory', None, 'No such file or directory'),
                 ('read-only file system', READONLY, 'Read-only file system')]
        for name, wrapper, reason in cases:
            with self.subTest(name):
                if wrapper is not None and not canmountreadonly():
                    self.skipTest('no private read-only mount here (needs unshare and mount)')
                p = Program(self.server) if wrapper is None else Wrapped(self.server, wrapper)
                with p:
                    p.window()
                    before = onresults(p)
                    if wrapper is None:
                        os.rmdir(p.dir)
                    p.keys('Print')
                    said = self.readstderr(p, b'the screen picture was not saved')
                    self.assertIn(b'linesim: the screen picture was not saved: ', said)
                    self.assertIn(reason.encode(), said)
                    self.assertIn(b'linesim-001.png', said)
                    self.assertEqual(p.capture().differences(before), 0)
                    self.assertIsNone(p.process.poll())
                    p.keys('alt+x')
                    self.assertEqual(p.wait(10), 0)
                    self.assertEqual(p.out, b'')
                    if wrapper is None:
                        self.assertFalse(os.path.exists(p.dir))

    def test_ten_thousand_keys_at_once_are_read_to_the_last(self):
        with Program(self.server) as p:
            p.window()
            results = onresults(p)
            openbox(p, results)
            # Keys the box answers only by drawing its buttons again, and both arrows; at the
            # end Left and then Right: "Hет" is selected only once the last key is read.
            names = ['a', 'Tab', 'Up', 'Down', 'F1', 'F2', 'Home', 'Left', 'z',
                     'Right', 'Left', '5', 'space', 'BackSpace', 'Insert']
            burst = [names[i % len(names)] for i in range(9_998)] + ['Left', 'Right']
            started = time.monotonic()
            for i in range(0, len(burst), 1000):
                self.server.xdotool('key', '--delay', '0', *burst[i:i + 1000])
            typed = time.monotonic() - started
            box = p.settled(lambda q: q.at(*NOBUTTON) == YELLOW, timeout=240,
                            what='the last key of the burst')
            read = time.monotonic() - started
            self.assertEqual(box.at(*YESBUTTON), LIGHTRED)
            self.assertIsNone(p.process.poll())
            # Still answering: Enter on "Hет" closes the box and runs a new experiment.
            p.keys('Return')
            p.settled(lambda q: q.at(*NOBUTTON) != YELLOW and q.at(*YESBUTTON) != YELLOW,
                      what='the box to close')
            p.keys('alt+x')
            self.assertEqual(p.wait(10), 0, p.err.decode(errors='replace'))
            print('\n10000 keys typed in %.1f s, all read after %.1f s' % (typed, read))


if __name__ == '__main__':
    harness.main()
