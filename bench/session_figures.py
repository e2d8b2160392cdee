#!/usr/bin/env python3
"""Figures of the real program in a private X server (Xvfb), keys typed with xdotool:

  idle     processor time while it waits: the title, the results screen, the exit box
  startup  from the launch to the title's first frame in the window
  memory   the peak resident size of a whole session
  keys     processor time of a key (program and X server) on a 1024 x 768 desktop and a
           3840 x 2160 one side by side, and each key's time to its screen

    bench/session_figures.py [--program build/linesim] [--runs N] [--keys N]
                             [idle|startup|memory|keys|all]

Processor time is utime + stime from /proc/PID/stat. Start-up takes the launch moment on
the monotonic clock just before the fork and the moment the program reports, with
LINESIM_TRACE_FIRSTFRAME set, after its first picture is on the window; a second figure
reads the middle row of the screen through libX11 until the title's colours show. The peak
resident size is VmHWM from /proc/PID/status, read every 5 ms until the process ends. The
key figures read the program's LINESIM_TRACE_KEYS lines: from each key event's arrival in
the program to the present of the screen it caused.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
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


def procstat(pid):
    with open('/proc/%d/stat' % pid) as f:
        return f.read().rsplit(')', 1)[1].split()


def cputime(pid):
    """utime + stime of a process, in seconds."""
    fields = procstat(pid)
    return (int(fields[11]) + int(fields[12])) / TICK


def fail(message):
    print('session_figures: ' + message, file=sys.stderr)
    sys.exit(1)


class XServer:
    """Xvfb without a window manager, on a display number it chooses itself."""

    def __init__(self, size='1024x768'):
        self.size = size

    def __enter__(self):
        r, w = os.pipe()
        # A black desktop (-br), so that the window's first picture is told from it.
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(w), '-br', '-screen', '0', self.size + 'x24', '-nolisten',
             'tcp'],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r, 'rb') as pipe:
            number = pipe.readline().decode().strip()
        if not number:
            self.process.kill()
            fail('Xvfb did not start')
        env = {k: v for k, v in os.environ.items()
               if k not in ('WAYLAND_DISPLAY', 'SDL_VIDEODRIVER', 'SDL_RENDER_DRIVER',
                            'SDL_FRAMEBUFFER_ACCELERATION', 'LINESIM_SEED')}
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

    def __init__(self, server, path, trace=False, extra=None):
        self.server = server
        self.dir = tempfile.mkdtemp(prefix='linesim-bench-')
        env = dict(server.env)
        if trace:
            env['LINESIM_TRACE_FIRSTFRAME'] = '1'
        env.update(extra or {})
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
        return procstat(self.process.pid)

    def cputime(self):
        return cputime(self.process.pid)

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

DESKTOPS = (('1024x768', 'scale 1'), ('3840x2160', 'scale 4'))
KEYGAP = 0.05
KEYTRACE = re.compile(r'^linesim: key to present ([0-9.]+) ms$')


class Session:
    """The program on one desktop for the key figures: a fixed seed, the key trace on, its
    standard error read all along, the title ended."""

    def __init__(self, path, size):
        self.size = size
        self.server = XServer(size).__enter__()
        self.program = Program(self.server, path, extra={'LINESIM_SEED': '1',
                                                         'LINESIM_TRACE_KEYS': '1'})
        self.lines = []
        self.reader = threading.Thread(target=self.read)
        self.reader.start()
        self.program.window()
        geometry = self.server.run('xdotool', 'getwindowgeometry', self.program.win).decode()
        self.geometry = geometry.split('Geometry:')[-1].strip()

    def read(self):
        for line in self.program.process.stderr:
            self.lines.append(line.decode(errors='replace').strip())

    def cputimes(self):
        return cputime(self.program.process.pid), cputime(self.server.process.pid)

    def traced(self, since):
        out = []
        for line in self.lines[since:]:
            m = KEYTRACE.match(line)
            if m:
                out.append(float(m.group(1)))
        return out

    def close(self):
        self.program.keys('alt+x')
        status = self.program.wait()
        self.reader.join()
        self.program.__exit__(None, None, None)
        self.server.__exit__(None, None, None)
        if status != 0:
            fail('the program on %s ended with status %s' % (self.size, status))


def keyfigures(path, runs, count):
    batch = 10
    print('keys: processor time of a key, the program and the X server, on a %s desktop and a '
          '%s one side by side (%d keys of each kind on each, in batches of %d taking turns, '
          '%.2f s apart); the time from each key to its screen on the window as '
          'LINESIM_TRACE_KEYS reports it' % (DESKTOPS[0][0], DESKTOPS[1][0], count, batch, KEYGAP))
    kinds = ('space', 'F1')
    cost = {(d, k): [] for d, _ in DESKTOPS for k in kinds}
    trace = {(d, k): [] for d, _ in DESKTOPS for k in kinds}
    for run in range(runs):
        sessions = [Session(path, size) for size, _ in DESKTOPS]
        try:
            for s in sessions:
                s.program.keys('space')  # the title ends, the first results come
            time.sleep(1.5)
            for s, (size, name) in zip(sessions, DESKTOPS):
                print('  run %d: %s desktop (%s): window %s' % (run + 1, size, name, s.geometry))
            used = {key: [0.0, 0.0, 0] for key in cost}
            for kind in kinds:
                for turn in range((count + batch - 1) // batch):
                    order = sessions if turn % 2 == 0 else sessions[::-1]
                    for s in order:
                        n = min(batch, count - turn * batch)
                        since = len(s.lines)
                        program0, server0 = s.cputimes()
                        s.program.server.run('xdotool', 'key', '--delay', int(KEYGAP * 1000),
                                             *[kind] * n)
                        time.sleep(0.4)
                        program1, server1 = s.cputimes()
                        u = used[(s.size, kind)]
                        u[0] += program1 - program0
                        u[1] += server1 - server0
                        u[2] += n
                        trace[(s.size, kind)].extend(s.traced(since))
            for kind in kinds:
                row = []
                for size, name in DESKTOPS:
                    program, server, n = used[(size, kind)]
                    cost[(size, kind)].append((1000 * program / n, 1000 * server / n))
                    row.append('%s %.2f + %.2f = %.2f ms' % (name, 1000 * program / n,
                                                             1000 * server / n,
                                                             1000 * (program + server) / n))
                small, large = (sum(cost[(size, kind)][-1]) for size, _ in DESKTOPS)
                print('  run %d: %-5s program + X server per key: %s  (ratio %.2f)'
                      % (run + 1, kind, '  '.join(row), large / small if small else float('nan')))
        finally:
            for s in sessions:
                s.close()
    for kind in kinds:
        totals = {size: [p + x for p, x in cost[(size, kind)]] for size, _ in DESKTOPS}
        ratios = [b / a for a, b in zip(totals[DESKTOPS[0][0]], totals[DESKTOPS[1][0]]) if a]
        print('keys %-5s processor per key: %s  ratio median %.2f  (goal <= 1.25)'
              % (kind, '  '.join('%s median %.2f ms' % (name, statistics.median(totals[size]))
                                 for size, name in DESKTOPS), statistics.median(ratios)))
    for size, name in DESKTOPS:
        every = []
        for kind in kinds:
            got = trace[(size, kind)]
            every += got
            if got:
                print('keys %-5s key to present, %s: median %.2f ms  max %.2f ms  (%d keys)'
                      % (kind, name, statistics.median(got), max(got), len(got)))
        if every:
            print('keys both  key to present, %s: median %.2f ms  max %.2f ms  (goal <= %d ms)'
                  % (name, statistics.median(every), max(every), 3 if name == 'scale 1' else 4))
        else:
            print('keys: no key trace from the program on %s (built before LINESIM_TRACE_KEYS?)'
                  % size)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('figure', nargs='?', default='all',
                        choices=('idle', 'startup', 'memory', 'keys', 'all'))
    parser.add_argument('--program', default=os.path.join(HERE, '..', 'build', 'linesim'))
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--keys', type=int, default=60, help='keys of each kind for the key figures')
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
    if args.figure in ('keys', 'all'):
        keyfigures(path, args.runs, args.keys)


if __name__ == '__main__':
    main()
