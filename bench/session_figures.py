#!/usr/bin/env python3
"""Figures of the real program in a private X server (Xvfb), keys typed with xdotool:

  idle     processor time while it waits: the title, the results screen, the exit box
  startup  from the launch to the title's first frame in the window
  memory   the peak resident size of a whole session

    bench/session_figures.py [--program build/linesim] [--runs N] [idle|startup|memory|all]

Processor time is utime + stime from /proc/PID/stat. Start-up takes the launch moment on
the monotonic clock just before the fork and the moment the program reports, with
LINESIM_TRACE_FIRSTFRAME set, after its first picture is on the window; a second figure
reads the middle row of the screen through libX11 until the title's colours show. The peak resident size is VmHWM
from /proc/PID/status, read every 5 ms until the process ends.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICK = os.sysconf('SC_CLK_TCK')
TITLE_SECONDS = 5.0


def fail(message):
    print('session_figures: ' + message, file=sys.stderr)
    sys.exit(1)


class XServer:
    """Xvfb without a window manager, on a display number it chooses itself."""

    def __enter__(self):
        r, w = os.pipe()
        # A black desktop (-br), so that the window's first picture is told from it.
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(w), '-br', '-screen', '0', '1024x768x24', '-nolisten',
             'tcp'],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r, 'rb') as pipe:
            number = pipe.readline().decode().strip()
        if not number:
            self.process.kill()
            fail('Xvfb did not start')
        env = {k: v for k, v in os.environ.items()
               if k not in ('WAYLAND_DISPLAY', 'SDL_VIDEODRIVER', 'SDL_RENDER_DRIVER')}
        env['DISPLAY'] = ':' + number
        self.env = env
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def run(self, *args):
        return subprocess.run(list(map(str, args)), env=self.env, capture_output=True,
                              timeout=30).stdout


class Program:
    """The program in a directory of its own, its standard error read line by line."""

    def __init__(self, server, path, trace=False):
        self.server = server
        self.dir = tempfile.mkdtemp(prefix='linesim-bench-')
        env = dict(server.env)
        if trace:
            env['LINESIM_TRACE_FIRSTFRAME'] = '1'
        self.launched = time.monotonic()
        self.process = subprocess.Popen([path], cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.win = None
        self.usage = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def stat(self):
        with open('/proc/%d/stat' % self.process.pid) as f:
            return f.read().rsplit(')', 1)[1].split()

    def cputime(self):
        fields = self.stat()
        return (int(fields[11]) + int(fields[12])) / TICK

    def vmhwm_kb(self):
        """The peak resident size so far, in kB; None once the process has ended."""
        try:
            with open('/proc/%d/status' % self.process.pid) as f:
                for line in f:
                    if line.startswith('VmHWM:'):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def errline(self, timeout):
        """One line of the standard error, or None when none came in time."""
        ready, _, _ = select.select([self.process.stderr], [], [], timeout)
        if not ready:
            return None
        return self.process.stderr.readline().decode(errors='replace').strip()

    def firstframe(self, timeout=10):
        """The monotonic moment of the first frame, as the program reports it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.errline(deadline - time.monotonic())
            if not line:
                break
            if line.startswith('linesim: first frame at '):
                return float(line.rsplit(' ', 1)[1])
        fail('the program reported no first frame (is it built with the trace?)')

    def window(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.server.run('xdotool', 'search', '--onlyvisible', '--pid',
                                    self.process.pid).split()
            if found:
                self.win = found[-1].decode()
                self.server.run('xdotool', 'windowfocus', '--sync', self.win)
                return self.win
            if self.process.poll() is not None:
                fail('the program ended (status %s) without a window' % self.process.returncode)
            time.sleep(0.01)
        fail('no window in %s s' % timeout)

    def keys(self, *names):
        self.server.run('xdotool', 'key', '--delay', '100', *names)

    def wait(self, timeout=15):
        """The exit status, with the ended process's resource use in self.usage."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid != 0:
                self.usage = usage
                self.process.returncode = os.waitstatus_to_exitcode(status)
                return self.process.returncode
            time.sleep(0.02)
        fail('the program did not end in %s s' % timeout)


class ScreenRow:
    """One row of the X server's screen, read through libX11 (no process per look): the
    middle row of a window centred on the 1024 x 768 desktop, as a new window is placed."""

    class XImage(ctypes.Structure):
        _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                    ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)),
                    ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                    ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                    ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int)]

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(ScreenRow.XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            fail('cannot open display %s' % display)
        self.root = x.XDefaultRootWindow(self.d)

    def lit(self):
        """True when the row holds anything but black."""
        image = self.x.XGetImage(self.d, self.root, 192, 384, 640, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return False
        row = ctypes.string_at(image.contents.data, image.contents.bytes_per_line)
        self.x.XFree(image.contents.data)
        self.x.XFree(image)
        return any(row)

    def close(self):
        self.x.XCloseDisplay(self.d)


def sample(program, seconds):
    """Processor time as a share of one core over the next `seconds`."""
    cpu, start = program.cputime(), time.monotonic()
    time.sleep(seconds)
    used, lasted = program.cputime() - cpu, time.monotonic() - start
    return 100.0 * used / lasted, lasted


def idle(path, runs):
    print('idle: processor time over the sample, as %% of one core (clock tick %d per s)' % TICK)
    rows = []
    for run in range(runs):
        with XServer() as x, Program(x, path, trace=True) as p:
            shown = p.firstframe()
            p.window()
            # The title lasts 5 s from its first frame; its sample keeps clear of both ends.
            time.sleep(max(0.0, shown + 0.2 - time.monotonic()))
            title, titlelasted = sample(p, TITLE_SECONDS - 0.2 - (time.monotonic() - shown) - 0.2)
            time.sleep(max(0.0, shown + TITLE_SECONDS + 1.0 - time.monotonic()))
            results, _ = sample(p, 5.0)
            p.keys('Escape')
            time.sleep(1.0)
            dialog, _ = sample(p, 5.0)
            p.keys('Return')
            if p.wait() != 0:
                fail('the program ended with status %s' % p.process.returncode)
        rows.append((title, results, dialog))
        print('  run %d: title %.2f %% (%.1f s)  results %.2f %%  exit box %.2f %%'
              % (run + 1, title, titlelasted, results, dialog))
    for name, column in zip(('title', 'results screen', 'exit box'), zip(*rows)):
        print('idle %-15s median %.2f %%  max %.2f %%  (goal <= 1 %%)'
              % (name, statistics.median(column), max(column)))


def startup(path, runs):
    print('startup: launch (monotonic, before fork) to the title\'s first frame')
    traced, polled = [], []
    for run in range(runs):
        with XServer() as x:
            with Program(x, path, trace=True) as p:
                shown = p.firstframe()
                traced.append(1000.0 * (shown - p.launched))
                p.process.terminate()
                p.wait()
            # Seen from outside: the first look at the screen that finds the title's colours.
            row = ScreenRow(x.env['DISPLAY'])
            if row.lit():
                fail('the desktop is not black')
            with Program(x, path) as p:
                while not row.lit():
                    if p.process.poll() is not None:
                        fail('the program ended before its first frame')
                    time.sleep(0.0005)
                polled.append(1000.0 * (time.monotonic() - p.launched))
                row.close()
                p.process.terminate()
                p.wait()
        print('  run %d: reported %.1f ms  seen from outside %.1f ms' % (run + 1, traced[-1], polled[-1]))
    print('startup reported    median %.1f ms  max %.1f ms  (goal <= 200 ms)'
          % (statistics.median(traced), max(traced)))
    print('startup seen from outside median %.1f ms  max %.1f ms' % (statistics.median(polled), max(polled)))


def memory(path, runs):
    print('memory: the title, nine keys and F1 (eleven experiments, the charts), exit box, exit')
    peaks = []
    for run in range(runs):
        with XServer() as x, Program(x, path, trace=True) as p:
            # VmHWM is read all through the session, until the process has let go of its
            # memory; ru_maxrss would count the launcher's own pages from before the exec.
            seen = []
            done = threading.Event()

            def watch():
                while not done.is_set():
                    hwm = p.vmhwm_kb()
                    if hwm is None:
                        return
                    seen.append(hwm)
                    time.sleep(0.005)

            watcher = threading.Thread(target=watch)
            watcher.start()
            shown = p.firstframe()
            p.window()
            time.sleep(max(0.0, shown + TITLE_SECONDS + 0.5 - time.monotonic()))
            p.keys(*['space'] * 9)
            p.keys('F1')
            p.keys('Escape')
            time.sleep(1.0)
            p.keys('Return')
            status = p.wait()
            done.set()
            watcher.join()
            if status != 0:
                fail('the program ended with status %s' % status)
        peaks.append(max(seen))
        print('  run %d: VmHWM %.1f MB (%d readings, the last %.1f MB)'
              % (run + 1, peaks[-1] / 1024, len(seen), seen[-1] / 1024))
    print('memory peak resident median %.1f MB  max %.1f MB  (goal <= 64 MB)'
          % (statistics.median(peaks) / 1024, max(peaks) / 1024))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('figure', nargs='?', default='all',
                        choices=('idle', 'startup', 'memory', 'all'))
    parser.add_argument('--program', default=os.path.join(HERE, '..', 'build', 'linesim'))
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()
    missing = [t for t in ('Xvfb', 'xdotool') if shutil.which(t) is None]
    if missing:
        fail('not installed: ' + ', '.join(missing))
    path = os.path.abspath(args.program)
    if not os.access(path, os.X_OK):
        fail('no program at %s (--program)' % path)
    print('program %s, %d cores, load average %.2f %.2f %.2f'
          % (path, os.cpu_count(), *os.getloadavg()))
    if args.figure in ('startup', 'all'):
        startup(path, args.runs)
    if args.figure in ('idle', 'all'):
        idle(path, args.runs)
    if args.figure in ('memory', 'all'):
        memory(path, args.runs)


if __name__ == '__main__':
    main()
