"""Runs the real program in a private X server (Xvfb), types keys into its window with
xdotool and reads the window's pixels with xwd.

A case module holds unittest cases and ends with `harness.main()`. Cases that need the X
server use `@needsx`; they are skipped, with the reason printed, only when Xvfb, xdotool or
xwd is missing. When every case was skipped the module exits with status 77, which CTest
reports as skipped. The program is named by $LINESIM_PROGRAM.
"""

import array
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

PROGRAM = os.environ.get('LINESIM_PROGRAM', '')
SKIPPED = 77

# The 16 colours of the screen, as 0xRRGGBB.
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
BLACK, BLUE, DARKGREY, LIGHTGREY, WHITE = 0x000000, 0x0000AA, 0x555555, 0xAAAAAA, 0xFFFFFF


def missingtools():
    return [t for t in ('Xvfb', 'xdotool', 'xwd') if shutil.which(t) is None]


_missing = missingtools()
needsx = unittest.skipIf(bool(_missing), 'not installed: ' + ', '.join(_missing))


def cleanenv(**extra):
    """The environment without the caller's display (X or Wayland), SDL driver choice, fixed
    seed or language: the locale is C.UTF-8, so that the program's lines are in English and
    its text UTF-8; a case that wants a seed or a language passes it."""
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'XDG_RUNTIME_DIR', 'SDL_VIDEODRIVER',
                        'SDL_RENDER_DRIVER', 'SDL_FRAMEBUFFER_ACCELERATION', 'LINESIM_SEED',
                        'LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LC_CTYPE')}
    env['LANG'] = 'C.UTF-8'
    env.update(extra)
    return env


class Picture:
    """Pixels as 0xRRGGBB, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def colours(self):
        return set(self.pixels)

    def crop(self, x0, y0, width, height, step=1):
        """The part at (x0, y0), taking every step-th pixel: a picture shown at scale step
        back at its own size."""
        out = array.array('I')
        for y in range(y0, y0 + height * step, step):
            row = self.pixels[y * self.width + x0: y * self.width + x0 + width * step: step]
            out.extend(row)
        return Picture(width, height, out)

    def differences(self, other):
        """How many pixels differ (all of them when the sizes differ)."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        return sum(1 for a, b in zip(self.pixels, other.pixels) if a != b)


def readxwd(data, rows=None):
    """An XWD window dump (as xwd writes it for a TrueColor window) as a Picture; only the
    rows from rows[0] up to rows[1] when given."""
    fields = struct.unpack('>25I', data[:100])
    headersize, width, height = fields[0], fields[4], fields[5]
    byteorder, bpp, bpl = fields[7], fields[11], fields[12]
    rmask, gmask, bmask, ncolours = fields[14], fields[15], fields[16], fields[19]
    start = headersize + ncolours * 12
    if bpp not in (24, 32):
        raise ValueError('xwd: %d bits per pixel is not read here' % bpp)
    step = bpp // 8
    order = 'little' if byteorder == 0 else 'big'

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(rmask), shift(gmask), shift(bmask)
    first, last = rows if rows is not None else (0, height)
    out = array.array('I')
    for y in range(first, last):
        line = data[start + y * bpl: start + y * bpl + width * step]
        if step == 4 and order == sys.byteorder:
            values = array.array('I')
            values.frombytes(line)
        else:
            values = [int.from_bytes(line[i:i + step], order) for i in range(0, len(line), step)]
        out.extend(((v & rmask) >> rs) << 16 | ((v & gmask) >> gs) << 8 | ((v & bmask) >> bs)
                   for v in values)
    return Picture(width, last - first, out)


def readpng(path):
    """An 8-bit RGB or RGBA PNG, not interlaced, as a Picture."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG file' % path)
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError('%s: bad CRC in %s' % (path, kind))
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
        pos += 12 + length
    width, height, depth, colourtype, _, _, interlace = header
    if depth != 8 or colourtype not in (2, 6) or interlace != 0:
        raise ValueError('%s: only 8-bit RGB(A) without interlace is read here' % path)
    bpp = 3 if colourtype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    out = array.array('I')
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        out.extend(line[i] << 16 | line[i + 1] << 8 | line[i + 2] for i in range(0, stride, bpp))
        prev = line
    return Picture(width, height, out)


class XServer:
    """A private Xvfb, without a window manager, for the length of a `with` block."""

    def __init__(self, size='1024x768x24', *options):
        self.size = size
        self.options = list(options)

    def __enter__(self):
        r, w = os.pipe()
        self.process = subprocess.Popen(
            # -noreset: by default the server resets whenever its last client leaves, and
            # drops the connections that come in meanwhile.
            ['Xvfb', '-displayfd', str(w), '-noreset', '-screen', '0', self.size,
             '-nolisten', 'tcp', *self.options],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b''
        with os.fdopen(r, 'rb') as pipe:
            while not number.endswith(b'\n'):
                c = pipe.read(1)
                if not c:
                    self.process.kill()
                    raise RuntimeError('Xvfb did not start')
                number += c
        self.display = ':' + number.decode().strip()
        self.env = cleanenv(DISPLAY=self.display)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def xdotool(self, *args):
        done = subprocess.run(['xdotool', *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=30)
        return done.stdout.strip()


class Program:
    """The program, started in a fresh directory of its own (where its pictures go)."""

    def __init__(self, server=None, args=(), env=None):
        if not PROGRAM:
            raise RuntimeError('LINESIM_PROGRAM names no program')
        self.server = server
        self.dir = tempfile.mkdtemp(prefix='linesim-e2e-')
        self.process = subprocess.Popen(
            [PROGRAM, *args], cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env=env if env is not None else server.env)
        self.started = time.monotonic()
        self.win = None
        self.out = self.err = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.wait(10)
        shutil.rmtree(self.dir, ignore_errors=True)

    def window(self, timeout=15):
        """The program's window, once it is shown; it gets the keyboard focus."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.server.xdotool('search', '--onlyvisible', '--pid', self.process.pid)
            if found:
                self.win = found.split()[-1]
                self.server.xdotool('windowfocus', '--sync', self.win)
                return self.win
            if self.process.poll() is not None:
                self.wait(5)
                raise AssertionError('the program ended (status %s) without a window: %s'
                                     % (self.process.returncode,
                                        self.err.decode(errors='replace').strip()))
            time.sleep(0.05)
        raise AssertionError('no window appeared in %s s' % timeout)

    def keys(self, *names):
        """Types keys by their xdotool names: space Return Escape F1 alt+x Print."""
        self.server.xdotool('key', '--delay', '60', *names)

    def title(self):
        return self.server.xdotool('getwindowname', self.win)

    def xwd(self):
        return subprocess.run(['xwd', '-id', self.win, '-silent'], env=self.server.env,
                              capture_output=True, timeout=30).stdout

    def capture(self):
        return readxwd(self.xwd())

    def colourat(self, x, y):
        """One pixel of the window, read without decoding the whole dump."""
        return readxwd(self.xwd(), rows=(y, y + 1)).at(x, 0)

    def settled(self, test=lambda picture: True, timeout=15, what='the screen to settle'):
        """The window's picture once test holds and it stays the same for half a second."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            picture = self.capture()
            if last is not None and test(picture) and picture.pixels == last.pixels:
                return picture
            last = picture
            time.sleep(0.5)
        raise AssertionError('waited %s s for %s' % (timeout, what))

    def waitfor(self, test, timeout=15, what='the window to show it'):
        """Captures the window until test(picture) holds; returns that picture."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.capture()
            if test(picture):
                return picture
            if time.monotonic() > deadline:
                raise AssertionError('waited %s s for %s' % (timeout, what))
            time.sleep(0.05)

    def closewindow(self):
        """Destroys the window from outside, as xkill or `xdotool windowclose` do."""
        self.server.xdotool('windowclose', self.win)

    def askclose(self):
        """Asks the window to close, as a window manager's close button does."""
        sendwmdelete(self.server.display, int(self.win))

    def wait(self, timeout=10):
        """The exit status; the standard output and error are kept in out and err."""
        try:
            out, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        if self.out is None:
            self.out, self.err = out, err
        return self.process.returncode

    def cputime(self):
        """Seconds of processor time the program has used so far."""
        with open('/proc/%d/stat' % self.process.pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                ('message_type', ctypes.c_ulong), ('format', ctypes.c_int),
                ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('xclient', _XClientMessageEvent), ('pad', ctypes.c_long * 24)]


def sendwmdelete(display, window):
    """Sends WM_PROTOCOLS / WM_DELETE_WINDOW to a window, through libX11."""
    x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise RuntimeError('cannot open display %s' % display)
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(d, b'WM_PROTOCOLS', 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
    event.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
    x.XFlush(d)
    x.XCloseDisplay(d)


class _Result(unittest.TextTestResult):
    passed = 0

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += 1


def main():
    """Runs the calling module's cases; exit status 77 when all of them were skipped."""
    if _missing:
        print('end-to-end cases that need an X server are skipped: %s not installed'
              % ', '.join(_missing))
    if not PROGRAM:
        print('LINESIM_PROGRAM is not set: it must name the program to test')
        sys.exit(1)
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules['__main__'])
    result = unittest.TextTestRunner(verbosity=2, resultclass=_Result).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if result.passed == 0 and result.skipped else 0)
