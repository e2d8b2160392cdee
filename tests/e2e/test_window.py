"""The window: its size and title, the screen shown at a whole-number scale centred on
black, PrintScreen and Alt-Enter kept by the window, and waits that cost no processor time."""

import array
import os
import subprocess
import time
import unittest

import harness
from harness import BLACK, DARKGREY, Picture, Program, XServer, needsx, readpng


def results(program):
    """Ends the title with a key; the first results once they are shown and still."""
    program.keys('space')
    return program.settled(lambda p: p.at(0, 0) != DARKGREY and len(p.colours()) > 2,
                           what='the first results')


def printscreen(program, name):
    """Presses PrintScreen and reads the picture it saved."""
    program.keys('Print')
    path = os.path.join(program.dir, name)
    deadline = time.monotonic() + 10
    while not os.path.exists(path) or os.path.getsize(path) == 0:
        if time.monotonic() > deadline:
            raise AssertionError('%s was not saved; the directory holds %s'
                                 % (name, os.listdir(program.dir)))
        time.sleep(0.05)
    time.sleep(0.2)  # written whole
    return readpng(path)


def shown(screen, width, height, scale, left, top):
    """The window as it should look: the screen at this scale and place, black around it."""
    out = array.array('I', [BLACK]) * (width * height)
    for y in range(screen.height * scale):
        wy = top + y
        if not 0 <= wy < height:
            continue
        row = screen.pixels[(y // scale) * screen.width:(y // scale + 1) * screen.width]
        line = array.array('I', (c for c in row for _ in range(scale)))
        x0, x1 = max(0, left), min(width, left + len(line))
        out[wy * width + x0:wy * width + x1] = line[x0 - left:x1 - left]
    return Picture(width, height, out)


@needsx
class Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer('1024x768x24').__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def endwithaltx(self, program):
        program.keys('alt+x')
        self.assertEqual(program.wait(10), 0, program.err)

    def test_opens_640_by_480_on_a_small_desktop_titled_with_the_mode(self):
        titles = {}
        for args in ((), ('16',)):
            with self.subTest(args=args), Program(self.server, args) as p:
                p.window()
                picture = p.capture()
                self.assertEqual((picture.width, picture.height), (640, 480))
                titles[args] = p.title()
                p.keys('alt+x', 'alt+x')
                self.assertEqual(p.wait(10), 0)
        self.assertIn('linesim', titles[()])
        self.assertIn('256', titles[()])
        self.assertIn('16', titles[('16',)])
        self.assertNotIn('256', titles[('16',)])

    def test_shows_the_screen_and_keeps_its_own_keys(self):
        with Program(self.server) as p:
            p.window()
            before = results(p)
            screen = printscreen(p, 'linesim-001.png')
            self.assertEqual((screen.width, screen.height), (640, 480))
            self.assertTrue(screen.colours() <= set(harness.PALETTE))
            self.assertEqual(before.differences(screen), 0)

            # Alt-Enter: the whole desktop (here made by hand, as there is no window
            # manager), the screen centred on black; Alt-Enter again: the window as it was.
            p.keys('alt+Return')
            full = p.settled(lambda q: (q.width, q.height) == (1024, 768),
                             what='the window to cover the desktop')
            self.assertEqual(full.differences(shown(screen, 1024, 768, 1, 192, 144)), 0)
            p.keys('alt+Return')
            back = p.settled(lambda q: (q.width, q.height) == (640, 480),
                             what='the window back at 640 x 480')
            self.assertEqual(back.differences(screen), 0)

            # Neither key reached the program: any key would have run a new experiment and
            # put other numbers on the screen.
            again = printscreen(p, 'linesim-002.png')
            self.assertEqual(again.differences(screen), 0)
            self.assertIsNone(p.process.poll())
            self.endwithaltx(p)

    def test_a_window_covered_and_uncovered_shows_the_current_screen(self):
        """Without backing store (-bs) the X server keeps nothing of a covered window: the
        program must draw it again."""
        with XServer('1024x768x24', '-bs') as server, Program(server) as p:
            p.window()
            results(p)
            geometry = server.xdotool('getwindowgeometry', p.win)
            left, top = (int(v) for v in geometry.split('Position:')[1].split()[0].split(','))
            for shot, key in (('linesim-001.png', None), ('linesim-002.png', 'F1')):
                if key:
                    p.keys(key)
                    p.settled(what='the screen after ' + key)
                screen = printscreen(p, shot)
                for w, h, dx, dy in ((300, 200, 50, 40), (640, 480, 0, 0)):
                    with self.subTest(screen=shot, cover=(w, h, dx, dy)):
                        cover = subprocess.Popen(
                            ['xlogo', '-geometry', '%dx%d+%d+%d' % (w, h, left + dx, top + dy)],
                            env=server.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
                        try:
                            p.settled(lambda q: q.differences(screen) > 0,
                                      what='the window to be covered')
                        finally:
                            cover.terminate()
                            cover.wait(5)
                        again = p.settled(lambda q: q.differences(screen) == 0,
                                          what='the window to show its screen again')
                        self.assertEqual(again.differences(screen), 0)
            self.endwithaltx(p)

    def test_waits_cost_no_processor_time_and_the_title_lasts_five_seconds(self):
        with Program(self.server) as p:
            p.window()
            p.waitfor(lambda _: p.colourat(0, 0) == DARKGREY, what='the title')
            start, cpu = time.monotonic(), p.cputime()
            while p.colourat(0, 0) == DARKGREY:
                self.assertLess(time.monotonic() - start, 10, 'the title did not end')
                time.sleep(0.02)
            lasted, used = time.monotonic() - start, p.cputime() - cpu
            self.assertGreater(lasted, 4.5)
            self.assertLess(lasted, 5.5)
            # Polling the keyboard 5000 times sleeps in between; a spinning wait uses ~5 s.
            self.assertLess(used, 1.0)

            shown_results = results(p)
            cpu = p.cputime()
            time.sleep(2)
            self.assertLess(p.cputime() - cpu, 0.2)  # waiting for a key

            # The exit box polls the keyboard in a loop of its own.
            p.keys('Escape')
            p.settled(lambda q: q.differences(shown_results) > 0, what='the exit box')
            cpu = p.cputime()
            time.sleep(2)
            self.assertLess(p.cputime() - cpu, 0.2)
            self.endwithaltx(p)


@needsx
class LargeDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer('1600x1200x24').__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_opens_at_scale_two_and_keeps_a_whole_scale_centred_when_resized(self):
        with Program(self.server) as p:
            p.window()
            first = results(p)
            screen = printscreen(p, 'linesim-001.png')
            self.assertEqual(first.differences(shown(screen, 1280, 960, 2, 0, 0)), 0)

            self.server.xdotool('windowmove', p.win, 0, 0)
            for width, height, scale, left, top in ((1500, 1100, 2, 110, 70),
                                                    (1279, 959, 1, 319, 239),
                                                    (700, 500, 1, 30, 10),
                                                    (1600, 1200, 2, 160, 120)):
                with self.subTest(size=(width, height)):
                    self.server.xdotool('windowsize', p.win, width, height)
                    picture = p.settled(lambda q: (q.width, q.height) == (width, height),
                                        what='the window at %d x %d' % (width, height))
                    want = shown(screen, width, height, scale, left, top)
                    self.assertEqual(picture.differences(want), 0)
            p.keys('alt+x')
            self.assertEqual(p.wait(10), 0, p.err)


if __name__ == '__main__':
    harness.main()
