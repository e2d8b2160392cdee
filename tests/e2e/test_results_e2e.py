"""The results screen and the charts in the real program's window: the screen after the title,
F1 adding the three charts under it, and the next key taking them away again."""

import time
import unittest

import harness
from harness import BLACK, BLUE, DARKGREY, LIGHTGREY, WHITE, needsx

GREEN, CYAN, LIGHTBLUE, LIGHTGREEN, LIGHTRED = 0x00AA00, 0x00AAAA, 0x5555FF, 0x55FF55, 0xFF5555

# Where the seven averages are written: they change with every experiment.
COUNTS = [(206, 130, 304, 140), (206, 240, 304, 250), (356, 130, 454, 140), (356, 240, 454, 250),
          (469, 119, 553, 128), (489, 169, 553, 178), (469, 244, 553, 253)]
# x of column 0 of the three charts.
CHARTS = (10, 220, 430)


def screen(picture):
    """The 640 x 480 screen inside the window, at whatever whole scale it is shown."""
    scale = max(1, min(picture.width // 640, picture.height // 480))
    x0 = (picture.width - 640 * scale) // 2
    y0 = (picture.height - 480 * scale) // 2
    return picture.crop(x0, y0, 640, 480, scale)


def incount(x, y):
    return any(a <= x <= c and b <= y <= d for a, b, c, d in COUNTS)


def fixeddifferences(one, other, rows=range(480)):
    """Pixels that differ outside the counts."""
    return sum(1 for y in rows for x in range(640)
               if not incount(x, y) and one.at(x, y) != other.at(x, y))


def anyin(s, colour, x0, y0, x1, y1):
    return any(s.at(x, y) == colour for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))


def isresults(s):
    return s.at(5, 5) == LIGHTGREY and s.at(90, 100) == DARKGREY


def hascharts(s):
    return all(s.at(x0, 362) in (GREEN, LIGHTGREEN) for x0 in CHARTS)


def barheights(s, x0):
    """Each column's bar as it stands on row 460; None when the column has a gap."""
    heights = []
    for x in range(x0, x0 + 200):
        lit = [s.at(x, y) == LIGHTGREEN for y in range(361, 461)]
        h = lit[::-1].index(False) if False in lit else 100
        heights.append(h if not any(lit[:100 - h]) else None)
    return heights


class Checks(unittest.TestCase):

    def assertresults(self, s):
        """The parts of the results screen that no experiment changes."""
        probes = [
            ((0, 0), LIGHTGREY), ((639, 479), LIGHTGREY),
            ((85, 60), BLACK), ((554, 274), WHITE), ((100, 100), DARKGREY),  # schematic
            ((200, 110), WHITE), ((309, 149), BLACK), ((206, 116), BLUE),  # machine 1
            ((356, 116), CYAN), ((356, 226), CYAN),  # machines 3 and 4
            ((195, 130), LIGHTRED), ((522, 185), LIGHTRED), ((150, 185), LIGHTRED),  # flow
            ((112, 298), BLACK), ((315, 333), WHITE),  # any-key hint
            ((322, 298), BLACK), ((525, 333), WHITE),  # Esc hint
            ((222, 368), BLACK), ((415, 403), WHITE), ((224, 370), WHITE),  # F1 hint
        ]
        for (x, y), colour in probes:
            self.assertEqual(s.at(x, y), colour, 'pixel (%d, %d)' % (x, y))
        self.assertTrue(anyin(s, GREEN, 140, 75, 171, 82), 'the heading "Вход"')
        self.assertTrue(anyin(s, LIGHTBLUE, 215, 280, 446, 287), 'the time line')
        self.assertTrue(anyin(s, DARKGREY, 230, 376, 410, 396), 'the F1 hint\'s texts')

    def assertcharts(self, s):
        for x0 in CHARTS:
            self.assertEqual(s.at(x0 - 1, 360), BLACK)
            self.assertEqual(s.at(x0 + 200, 461), WHITE)
            inside = {s.at(x, y) for y in range(361, 461) for x in range(x0, x0 + 200)}
            self.assertLessEqual(inside, {GREEN, LIGHTGREEN}, 'chart at %d' % x0)
        left, middle, right = (barheights(s, x0) for x0 in CHARTS)
        for name, bars in (('uniform', left), ('mean of four', middle), ('exponential', right)):
            self.assertEqual(bars.count(None), 0, 'columns of the %s chart with a gap' % name)
        # A ragged band, a bell around the middle, a curve falling from the cap.
        self.assertGreaterEqual(sum(1 for h in left if h > 0), 190)
        self.assertLess(max(left), 100)
        self.assertTrue(60 <= middle.index(max(middle)) <= 140)
        self.assertLess(max(middle[:20] + middle[180:]), 10)
        self.assertEqual(max(right[:10]), 100)
        self.assertLess(max(right[150:]), 20)


@needsx
class ResultsAndCharts(Checks):

    def test_results_after_the_title_then_f1_adds_the_charts_and_a_key_takes_them_away(self):
        with harness.XServer() as server, harness.Program(server) as program:
            program.window()
            # No key: the title's own wait ends, then the first experiment's results.
            first = screen(program.waitfor(lambda p: isresults(screen(p)), 20, 'the results'))
            time.sleep(0.5)
            first = screen(program.capture())
            self.assertresults(first)
            self.assertFalse(hascharts(first))

            program.keys('F1')
            charts = screen(program.waitfor(lambda p: hascharts(screen(p)), 15, 'the charts'))
            self.assertcharts(charts)
            # Above the charts the same screen, its counts apart.
            self.assertEqual(fixeddifferences(first, charts, range(0, 360)), 0)

            program.keys('space')
            again = screen(program.waitfor(lambda p: not hascharts(screen(p)), 15,
                                           'the charts to go'))
            time.sleep(0.5)
            again = screen(program.capture())
            self.assertresults(again)
            self.assertEqual(fixeddifferences(first, again), 0, 'a trace of the charts is left')

            # Each showing draws new samples.
            program.keys('F1')
            second = screen(program.waitfor(lambda p: hascharts(screen(p)), 15, 'new charts'))
            self.assertcharts(second)
            self.assertGreater(second.differences(charts), 0)

    def test_sixteen_colour_mode_shows_the_same_screen(self):
        shots = []
        for args in ((), ('16',)):
            with harness.XServer() as server, harness.Program(server, args) as program:
                program.window()
                program.keys('space')  # ends the title at once
                program.waitfor(lambda p: isresults(screen(p)), 15, 'the results')
                time.sleep(0.5)
                shots.append(screen(program.capture()))
        self.assertresults(shots[1])
        self.assertEqual(fixeddifferences(shots[0], shots[1]), 0)


if __name__ == '__main__':
    harness.main()
