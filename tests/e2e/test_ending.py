"""The program ends with status 0 by Alt-X, by closing its window and by SIGINT or SIGTERM,
from the title and from the results; without a display it reports the graphics error."""

import os
import signal
import subprocess
import time
import unittest

import harness
from harness import DARKGREY, Program, XServer, needsx


def onresults(program):
    """Ends the title with a key and waits until the first results are shown."""
    program.keys('space')
    program.settled(lambda p: p.at(0, 0) != DARKGREY and len(p.colours()) > 2,
                    what='the first results')


@needsx
class Ending(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def assertEndsAtOnce(self, program, within=3.0):
        asked = time.monotonic()
        status = program.wait(within + 5)
        self.assertIsNotNone(status, 'the program did not end')
        self.assertLess(time.monotonic() - asked, within)
        self.assertEqual(status, 0, program.err.decode(errors='replace'))
        self.assertEqual(program.out, b'')

    def test_alt_x_twice_ends_the_title_then_the_program(self):
        with Program(self.server) as p:
            p.window()
            p.keys('alt+x', 'alt+x')
            # Well before the title's 5 seconds are up: the first Alt-X only shortened it.
            self.assertEndsAtOnce(p, within=4.0)

    def test_closing_the_window(self):
        for screen in ('title', 'results'):
            for how in ('destroyed', 'asked to close'):
                with self.subTest(screen=screen, how=how), Program(self.server) as p:
                    p.window()
                    if screen == 'results':
                        onresults(p)
                    if how == 'destroyed':
                        p.closewindow()
                    else:
                        p.askclose()
                    self.assertEndsAtOnce(p)

    def test_sigint_and_sigterm(self):
        for screen in ('title', 'results'):
            for sig in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(screen=screen, signal=sig.name), Program(self.server) as p:
                    p.window()
                    if screen == 'results':
                        onresults(p)
                    p.process.send_signal(sig)
                    self.assertEndsAtOnce(p)


class WithoutDisplay(unittest.TestCase):
    def test_reports_the_graphics_error_and_exits_254_at_once(self):
        cases = [((), '>>Ошибка BGI: Graphics hardware not detected\n'),
                 (('16',), 'Ошибка BGI: Graphics hardware not detected\n')]
        for args, line in cases:
            for stdin in ('empty', 'closed'):
                with self.subTest(args=args, stdin=stdin):
                    started = time.monotonic()
                    done = subprocess.run(
                        [harness.PROGRAM, *args], env=harness.cleanenv(), capture_output=True,
                        stdin=subprocess.DEVNULL if stdin == 'empty' else None,
                        preexec_fn=(lambda: os.close(0)) if stdin == 'closed' else None,
                        timeout=20)
                    self.assertLess(time.monotonic() - started, 5)
                    self.assertEqual(done.stdout.decode(), line)
                    self.assertEqual(done.returncode, 254)


if __name__ == '__main__':
    harness.main()
