"""The Windows program end to end under Wine, in a private X server, with the harness of the
Linux end-to-end tests: keys typed by xdotool, the window read back by xwd, frames held
against the golden pictures and against the native build's frame for the same seed and keys.

$LINESIM_PROGRAM names linesim.exe, $LINESIM_WINE the script that runs it under Wine
(tests/windows/wine.sh), $LINESIM_TOOLS the folder of the test tools (tests/windows/tools)
and $LINESIM_EXPECTEDFRAME the native build's expectedframe.
Wine draws its own frame around the window when no window manager runs: the 640 x 480
client area is found inside it, the side and bottom borders being alike.
"""
import os
import pty
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from harness import needsx

WINE = os.environ.get('LINESIM_WINE', '')
EXPECTEDFRAME = os.environ.get('LINESIM_EXPECTEDFRAME', '')
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'golden')

# One desktop for every case, wide enough for two windows side by side: Wine's programs of
# one prefix share a desktop, which keeps the size of the X screen it was first shown on.
SCREEN = '2000x768x24'

# The program's own processor time over a wait, at most this share of one processor.
IDLE_LIMIT = 0.01
IDLE_SECONDS = 3.0

# What the program prints for an unknown argument, and for a bad seed.
USAGE = ('\nПpи запуске пpогpаммы допустим следующий паpаметp:\n'
         '   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n')
BADSEED = 'linesim: LINESIM_SEED="-1" is not a seed: give a whole number from 0 to 65535\n'
# A seed typed in Cyrillic, and its line.
WORDSEED = 'семь'
WORDSEEDLINE = 'linesim: LINESIM_SEED="семь" is not a seed: give a whole number from 0 to 65535\n'
# The bad seed's line for a user whose Windows is in Russian (Wine's: the locale's variables).
RUSSIANSEEDLINE = 'linesim: LINESIM_SEED="-1" не годится как зерно: нужно целое число от 0 до 65535\n'


def tool(name):
    """A test tool (tests/windows/tools), built beside the tests."""
    return os.path.join(os.environ.get('LINESIM_TOOLS', ''), name + '.exe')


def winpath(path):
    """A Linux path as Wine's programs name it: through drive Z:, the root."""
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def programfolder(parent, name, exe=None):
    """A folder `name` in parent holding linesim.com and linesim.exe (or exe as linesim.exe),
    as the zip and the installer put them; returns its path."""
    folder = os.path.join(parent, name)
    os.mkdir(folder)
    program = os.environ['LINESIM_PROGRAM']
    shutil.copy(exe or program, os.path.join(folder, 'linesim.exe'))
    shutil.copy(os.path.splitext(program)[0] + '.com', os.path.join(folder, 'linesim.com'))
    return folder


def processes(part):
    """The pids of the processes whose command line holds part (Wine's show the Windows one)."""
    pids = []
    for pid in os.listdir('/proc'):
        try:
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                if part.encode() in f.read():
                    pids.append(int(pid))
        except (OSError, ValueError):
            continue
    return pids


def incmd(line, cwd, env, timeout=60):
    """What cmd shows, run in a console of Wine's on a terminal of its own (a console has its
    code page only there), for the line given as typed; the terminal's controls taken out."""
    main, side = pty.openpty()
    process = subprocess.Popen([WINE, 'cmd', '/c', line], cwd=cwd, env=env, stdin=side,
                               stdout=side, stderr=side)
    os.close(side)
    shown = b''
    while True:
        try:
            data = os.read(main, 4096)
        except OSError:  # the terminal's last holder has gone
            break
        if not data:
            break
        shown += data
    os.close(main)
    process.wait(timeout)
    return re.sub(r'\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r', '', shown.decode('utf-8', 'replace'))


def golden(name):
    return harness.readpng(os.path.join(GOLDEN, name + '.png'))


def expected(seed, *codes):
    """The native build's frame for a seed after a title-ending key and these key codes."""
    if not EXPECTEDFRAME:
        raise unittest.SkipTest('LINESIM_EXPECTEDFRAME names no native expectedframe')
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, 'frame.png')
        subprocess.run([EXPECTEDFRAME, str(seed), out, '97', *map(str, codes)], check=True,
                       timeout=120)
        return harness.readpng(out)


def client(picture):
    """The 640 x 480 client area inside Wine's frame."""
    border = (picture.width - 640) // 2
    top = picture.height - 480 - border
    return picture.crop(border, top, 640, 480)


class Wine(harness.Program):
    """The program started through Wine's loader; its Windows process keeps the pid.
    program: linesim.exe unless given (the console's linesim.com)."""

    def __init__(self, server, args=(), seed=None, program=None, locale=None):
        env = dict(server.env)
        if seed is not None:
            env['LINESIM_SEED'] = str(seed)
        if locale is not None:
            env['LINESIM_WINE_LOCALE'] = locale
        saved = harness.PROGRAM
        harness.PROGRAM = WINE
        try:
            super().__init__(server, (program or os.environ['LINESIM_PROGRAM'], *args), env)
        finally:
            harness.PROGRAM = saved

    def screen(self):
        return client(self.capture())

    def shows(self, want, what, timeout=20):
        """Waits until the client area is want, pixel for pixel."""
        return self.waitfor(lambda p: p.width >= 640 and client(p).pixels == want.pixels,
                            timeout, what)

    def idle(self, what, seconds=IDLE_SECONDS):
        """The program's share of a processor while it waits, printed for the record."""
        before = self.cputime()
        time.sleep(seconds)
        share = (self.cputime() - before) / seconds
        print('\nidle %s: %.2f %% of a processor over %.1f s' % (what, 100 * share, seconds))
        return share


def missing():
    return [name for name, value in (('LINESIM_PROGRAM', os.environ.get('LINESIM_PROGRAM')),
                                     ('LINESIM_WINE', WINE),
                                     ('LINESIM_TOOLS', os.environ.get('LINESIM_TOOLS')))
            if not value]


@needsx
class OnTheDesktop(unittest.TestCase):
    """Cases with an X server of their own, of the one size (SCREEN)."""

    @classmethod
    def setUpClass(cls):
        if missing():
            raise unittest.SkipTest('not set: ' + ', '.join(missing()))
        cls.server = harness.XServer(SCREEN).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)


class WindowsProgram(OnTheDesktop):

    def start(self, *args, seed=None):
        program = Wine(self.server, args, seed)
        self.addCleanup(program.__exit__, None, None, None)
        program.window(timeout=30)
        return program

    def ends(self, program, status=0, timeout=10):
        self.assertEqual(program.wait(timeout), status,
                         'stderr: %s' % (program.err or b'').decode(errors='replace'))

    def test_opens_640_by_480_and_shows_title_results_and_charts_as_the_golden_frames(self):
        p = self.start(seed=12345)
        self.assertEqual(p.title(), 'linesim - 640 x 480, 256 colours')
        shot = p.capture()
        border = (shot.width - 640) // 2
        self.assertEqual((shot.width - 2 * border, shot.height - 480 - border >= 0), (640, True))
        p.shows(golden('title'), 'the title')
        seen = time.monotonic()
        self.assertLessEqual(p.idle('on the title'), IDLE_LIMIT)
        p.shows(golden('results-12345'), 'the results of seed 12345')
        # The title waits 5 s for a key: it was seen a little after it began.
        self.assertTrue(3.5 <= time.monotonic() - seen <= 6.5, time.monotonic() - seen)
        self.assertLessEqual(p.idle('on the results'), IDLE_LIMIT)
        p.keys('F1')
        p.shows(golden('charts-12345'), 'the charts of seed 12345')
        p.keys('alt+x')
        self.ends(p)

    def test_exit_dialog_flows(self):
        p = self.start('16', seed=1)
        p.shows(golden('results-1'), 'the results of seed 1')
        p.keys('Escape')
        p.shows(golden('dialog-yes-1'), 'the dialog with "Да"')
        self.assertLessEqual(p.idle('in the exit dialog'), IDLE_LIMIT)
        p.keys('Right')
        p.shows(golden('dialog-no-1'), 'the dialog with "Hет"')
        p.keys('Left', 'Right', 'Return')
        # Declined: a new experiment, without charts.
        p.shows(expected(1, 27, 331, 333, 13), 'the next results after "Hет"')
        p.keys('Escape', 'Escape')
        p.shows(expected(1, 27, 331, 333, 13, 27, 27), 'the next results after Esc Esc')
        p.keys('Escape', 'Return')
        self.ends(p)

    def test_window_close_ends_with_status_0(self):
        p = self.start(seed=1)
        p.shows(golden('results-1'), 'the results of seed 1')
        p.askclose()
        self.ends(p)

    def test_forty_keys_in_a_burst_are_all_taken(self):
        p = self.start(seed=4242)
        p.shows(expected(4242), 'the first results of seed 4242')
        # 39 experiments, then the charts with the 40th: a key lost or doubled shows.
        p.server.xdotool('key', '--delay', '5', *(['a'] * 39 + ['F1']))
        p.shows(expected(4242, *([97] * 39 + [315])), 'the 40th results with the charts', 60)
        p.keys('alt+x')
        self.ends(p)

    def test_clicks_on_the_boxes_do_what_their_keys_do(self):
        p = self.start(seed=1)
        p.shows(golden('title'), 'the title')

        def click(x, y):
            """A left click on a screen pixel, inside Wine's frame."""
            shot = p.capture()
            border = (shot.width - 640) // 2
            top = shot.height - 480 - border
            p.server.xdotool('mousemove', '--window', p.win, border + x, top + y)
            p.server.xdotool('click', '1')

        clicked = time.monotonic()
        click(600, 50)
        p.shows(golden('results-1'), 'the results of seed 1 after a click on the title')
        self.assertLess(time.monotonic() - clicked, 3.5, 'the click should end the title')
        click(318, 385)  # "<F1>"
        p.shows(expected(1, 315), 'the charts after a click on "<F1>"')
        click(423, 315)  # "<Esc>"
        p.shows(expected(1, 315, 27), 'the dialog after a click on "<Esc>"')
        click(353, 286)  # "Hет"
        p.shows(expected(1, 315, 27, 333, 13), 'the next results after a click on "Hет"')
        click(318, 315)  # between the boxes: nothing
        click(213, 315)  # "любую клавишу"
        p.shows(expected(1, 315, 27, 333, 13, 13), 'the next results after "любую клавишу"')
        click(423, 315)
        p.shows(expected(1, 315, 27, 333, 13, 13, 27), 'the dialog again')
        click(283, 286)  # "Да"
        self.ends(p)

    def test_printscreen_saves_pictures_without_overwriting(self):
        p = self.start(seed=1)
        p.shows(golden('results-1'), 'the results of seed 1')
        p.keys('Print', 'Print')
        names = ['linesim-001.png', 'linesim-002.png']
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not all(
                os.path.exists(os.path.join(p.dir, n)) for n in names):
            time.sleep(0.1)
        for n in names:
            self.assertEqual(harness.readpng(os.path.join(p.dir, n)).pixels,
                             golden('results-1').pixels, n)
        # Nothing typed: the screen is still the same experiment's.
        self.assertEqual(p.screen().pixels, golden('results-1').pixels)
        p.keys('alt+x')
        self.ends(p)

    def test_unknown_argument_prints_the_usage_text_with_status_0(self):
        p = Wine(self.server, ('VGA',))
        self.addCleanup(p.__exit__, None, None, None)
        self.ends(p, 0, 30)
        self.assertEqual(p.out.decode('utf-8'), USAGE)

    def test_bad_seed_ends_with_status_2_and_its_line(self):
        p = Wine(self.server, (), seed='-1')
        self.addCleanup(p.__exit__, None, None, None)
        self.ends(p, 2, 30)
        self.assertEqual(p.err.decode(), BADSEED)

    def test_the_programs_own_words_are_in_the_users_language(self):
        # Wine's user language is the locale's: Russian gives the Russian line and title,
        # English and any other the English ones; the usage text is the program's own in all.
        launcher = os.path.splitext(os.environ['LINESIM_PROGRAM'])[0] + '.com'
        cases = (('ru_RU.UTF-8', RUSSIANSEEDLINE, 'linesim — 640 × 480, цветов: 256'),
                 ('en_US.UTF-8', BADSEED, 'linesim - 640 x 480, 256 colours'),
                 ('de_DE.UTF-8', BADSEED, 'linesim - 640 x 480, 256 colours'))
        for locale, line, title in cases:
            with self.subTest(locale):
                for program in (None, launcher):
                    p = Wine(self.server, (), '-1', program, locale)
                    self.addCleanup(p.__exit__, None, None, None)
                    self.ends(p, 2, 30)
                    self.assertEqual(p.err.decode('utf-8'), line, program)
                p = Wine(self.server, ('VGA',), None, launcher, locale)
                self.addCleanup(p.__exit__, None, None, None)
                self.ends(p, 0, 30)
                self.assertEqual(p.out.decode('utf-8'), USAGE)
                p = Wine(self.server, (), 1, None, locale)
                self.addCleanup(p.__exit__, None, None, None)
                p.window(timeout=30)
                self.assertEqual(p.title(), title)
                p.keys('space')
                p.shows(golden('results-1'), 'the results of seed 1, the screens the same in %s' % locale)
                p.keys('alt+x')
                self.ends(p)

    def test_the_console_launcher_passes_the_text_and_the_status_on(self):
        # Shipped beside linesim.exe, where cmd finds it first.
        launcher = os.path.splitext(os.environ['LINESIM_PROGRAM'])[0] + '.com'
        self.assertTrue(os.path.isfile(launcher), 'no %s' % launcher)
        cases = [
            ('the usage text', ('VGA',), None, USAGE, '', 0),
            ('the usage text, the rest ignored', ('/x', '16'), None, USAGE, '', 0),
            ('a bad seed', ('16',), '-1', '', BADSEED, 2),
        ]
        for name, args, seed, out, err, status in cases:
            with self.subTest(name):
                p = Wine(self.server, args, seed, launcher)
                self.addCleanup(p.__exit__, None, None, None)
                self.ends(p, status, 30)
                self.assertEqual((p.out.decode('utf-8'), p.err.decode('utf-8')), (out, err))
        # It waits for the program's window to close, and Ctrl-C in the console (Wine makes
        # it of SIGINT) closes the window. The window is linesim.exe's, a process of its own:
        # found by its title.
        for end in ('alt+x', 'Ctrl-C'):
            with self.subTest(end):
                p = Wine(self.server, (), 1, launcher)
                self.addCleanup(p.__exit__, None, None, None)
                deadline = time.monotonic() + 30
                while not p.win and time.monotonic() < deadline:
                    p.win = self.server.xdotool('search', '--onlyvisible', '--name', '^linesim - 640')
                    time.sleep(0.1)
                self.assertTrue(p.win, 'no window through linesim.com')
                p.win = p.win.split()[-1]
                self.server.xdotool('windowfocus', '--sync', p.win)
                p.shows(golden('results-1'), 'the results of seed 1 through linesim.com')
                self.assertIsNone(p.process.poll())
                if end == 'Ctrl-C':
                    p.process.send_signal(signal.SIGINT)
                else:
                    p.keys(end)
                self.ends(p)
                self.assertEqual(self.server.xdotool('search', '--onlyvisible', '--name',
                                                     '^linesim - 640'), '')


    def test_the_launcher_typed_unquoted_in_a_folder_with_spaces_passes_the_arguments(self):
        # cmd passes the line on as typed; an argument the program does not take gives the
        # usage text, "16" with a bad seed the seed's line: the two tell what arrived.
        with tempfile.TemporaryDirectory(prefix='linesim e2e ') as d:
            folder = programfolder(d, 'My Tools')
            com = winpath(os.path.join(folder, 'linesim.com'))
            at = winpath(folder)
            cases = [
                ('the full path', at + '\\linesim 16', '', BADSEED, 2),
                ('with its extension and spaces after it', at + '\\linesim.com   16 x', '',
                 BADSEED, 2),
                ('quoted', '"%s\\linesim" 16' % at, '', BADSEED, 2),
                ('from the folder above', 'My Tools\\linesim 16', '', BADSEED, 2),
                ('an argument in quotes', at + '\\linesim "16 "', USAGE, '', 0),
                ('no arguments, a bad seed', at + '\\linesim', '', BADSEED, 2),
            ]
            env = dict(self.server.env, LINESIM_SEED='-1')
            for name, line, out, err, status in cases:
                with self.subTest(name):
                    got = subprocess.run([WINE, tool('typed'), com, line], cwd=d, env=env,
                                         capture_output=True, timeout=60)
                    self.assertEqual((got.stdout.decode('utf-8'), got.stderr.decode('utf-8'),
                                      got.returncode), (out, err, status))

    def test_ctrl_c_before_the_window_is_there_still_closes_it(self):
        # A stand-in for the program whose window comes two seconds after it starts.
        with tempfile.TemporaryDirectory(prefix='linesim-e2e-') as d:
            folder = programfolder(d, 'late', tool('latewindow'))
            p = Wine(self.server, (), None, os.path.join(folder, 'linesim.com'))
            self.addCleanup(p.__exit__, None, None, None)
            child = winpath(os.path.join(folder, 'linesim.exe'))
            deadline = time.monotonic() + 30
            while not processes(child) and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertTrue(processes(child), 'linesim.com started no program')
            self.assertEqual(self.server.xdotool('search', '--name', '^linesim - late'), '',
                             'the window came before the Ctrl-C')
            p.process.send_signal(signal.SIGINT)
            self.ends(p, 0, 20)
            self.assertEqual(processes(child), [])

    def test_redirected_text_reads_in_the_consoles_code_page(self):
        # As in cmd: the usage text into a file and through `more`, a seed typed in Cyrillic
        # in the console and its line into a file.
        with tempfile.TemporaryDirectory(prefix='linesim-e2e-') as d:
            programfolder(d, 'linesim')
            folder = os.path.join(d, 'linesim')
            env = dict(self.server.env, LC_ALL='C.UTF-8')
            for codepage, encoding in ((866, 'cp866'), (65001, 'utf-8')):
                with self.subTest(codepage):
                    shown = incmd('chcp %d >nul & linesim VGA > out.txt & linesim VGA | more & '
                                  'set LINESIM_SEED=%s& linesim 16 2> err.txt & linesim 16'
                                  % (codepage, WORDSEED), folder, env)
                    with open(os.path.join(folder, 'out.txt'), 'rb') as f:
                        self.assertEqual(f.read().decode(encoding), USAGE)
                    with open(os.path.join(folder, 'err.txt'), 'rb') as f:
                        self.assertEqual(f.read().decode(encoding), WORDSEEDLINE)
                    self.assertEqual(shown.count(USAGE.strip('\n').split('\n')[1]), 1, shown)
                    self.assertEqual(shown.count(WORDSEEDLINE.strip()), 1, shown)


class TwoWindows(OnTheDesktop):
    """Two of the program's windows on a desktop with room for both side by side (SCREEN)."""

    def geometry(self, program):
        shell = self.server.xdotool('getwindowgeometry', '--shell', program.win)
        g = dict(line.split('=', 1) for line in shell.splitlines())
        return int(g['X']), int(g['Y']), int(g['WIDTH']), int(g['HEIGHT'])

    def test_the_second_opens_beside_the_first(self):
        # Both are ended by their cleanup.
        first = Wine(self.server, (), 1)
        self.addCleanup(first.__exit__, None, None, None)
        first.window(timeout=30)
        second = Wine(self.server, (), 2)
        self.addCleanup(second.__exit__, None, None, None)
        second.window(timeout=30)
        x1, y1, w1, h1 = self.geometry(first)
        x2, y2, w2, h2 = self.geometry(second)
        self.assertEqual((w1, h1), (w2, h2))
        self.assertTrue(x1 + w1 <= x2 or x2 + w2 <= x1,
                        'the windows overlap: %s and %s' % ((x1, y1, w1, h1), (x2, y2, w2, h2)))
        self.assertEqual((y1, x2 >= x1 + w1), (y2, True), 'the second is not at the right')


class WithoutAConsole(OnTheDesktop):
    """Started as a shortcut or a double click starts it: no console, no standard handles.
    What the program would print comes in a message box (tests/windows/tools/startdetached)."""

    def test_printed_text_shows_in_a_box_and_the_status_stays(self):
        # Typed by its full name at cmd's prompt (--console), which does not wait for a window
        # program: the box, not the console the prompt is back in.
        cases = [
            ('the usage text', (), ('VGA',), None, USAGE, 0),
            ('a bad seed', (), (), '-1', BADSEED, 2),
            ('a seed in Cyrillic', (), (), WORDSEED, WORDSEEDLINE, 2),
            ('the usage text, from cmd', ('--console',), ('VGA',), None, USAGE, 0),
            ('a bad seed, from cmd', ('--console',), (), '-1', BADSEED, 2),
        ]
        for name, how, args, seed, text, status in cases:
            with self.subTest(name):
                env = dict(self.server.env)
                if seed is not None:
                    env['LINESIM_SEED'] = seed
                got = subprocess.run(
                    [WINE, tool('startdetached'), *how, os.environ['LINESIM_PROGRAM'], *args],
                    env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                    timeout=60, check=True).stdout.decode('utf-8').replace('\r\n', '\n')
                self.assertEqual(got, 'title: linesim\ntext: %s\nstatus: %d\n'
                                 % (text.strip('\n'), status))


if __name__ == '__main__':
    harness.main()
