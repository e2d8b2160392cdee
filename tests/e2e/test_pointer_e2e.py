"""Clicks in the real program's window: on the title, the results' hint boxes and the exit
dialog's buttons, each doing what the key it names does, at the window's scale of 1 and 2."""

import time
import unittest

import harness
from harness import needsx
from test_title_dialog_e2e import hascharts, hasdialog, isresults, istitle, screen, selected

# Screen pixels in the middle of each box.
REPEAT, EXIT, CHARTS = (213, 315), (423, 315), (318, 385)
YES, NO = (283, 286), (353, 286)
# Between the two hints under the schematic: no box.
BETWEEN = (318, 315)


class Window:
    """The program in an X server of the given size, whose window opens at a scale to fit."""

    def __init__(self, test, size):
        self.test, self.size = test, size

    def __enter__(self):
        self.server = harness.XServer(self.size).__enter__()
        self.program = harness.Program(self.server).__enter__()
        self.program.window()
        return self

    def __exit__(self, *exc):
        self.program.__exit__(*exc)
        self.server.__exit__(*exc)

    def scale(self):
        shot = self.program.capture()
        return max(1, min(shot.width // 640, shot.height // 480))

    def click(self, point):
        """A left click on a screen pixel, at the middle of the window pixels showing it."""
        k = self.scale()
        shot = self.program.capture()
        x0, y0 = (shot.width - 640 * k) // 2, (shot.height - 480 * k) // 2
        x, y = x0 + point[0] * k + k // 2, y0 + point[1] * k + k // 2
        self.server.xdotool('mousemove', '--window', self.program.win, x, y)
        self.server.xdotool('click', '1')

    def waitfor(self, test, what, timeout=15):
        return screen(self.program.waitfor(lambda p: test(screen(p)), timeout, what))

    def settled(self, seconds=0.7):
        time.sleep(seconds)
        return screen(self.program.capture())


@needsx
class Clicks(unittest.TestCase):

    def flow(self, size, scale):
        with Window(self, size) as w:
            w.waitfor(istitle, 'the title')
            self.assertEqual(w.scale(), scale)
            clicked = time.monotonic()
            w.click((600, 50))
            w.waitfor(isresults, 'the results after a click on the title', timeout=10)
            self.assertLess(time.monotonic() - clicked, 3.5, 'the click should end the title')
            before = w.settled()
            self.assertFalse(hascharts(before) or hasdialog(before))
            # Between the boxes: nothing happens.
            w.click(BETWEEN)
            self.assertEqual(w.settled().pixels, before.pixels)
            w.click(CHARTS)
            w.waitfor(hascharts, 'the charts after a click on "<F1>"')
            w.click(EXIT)
            w.waitfor(lambda s: hasdialog(s) and selected(s) == 'yes', 'the dialog after "<Esc>"')
            w.click(NO)
            after = w.waitfor(lambda s: not hasdialog(s) and not hascharts(s),
                              'a new experiment after "Hет"')
            self.assertTrue(isresults(after))
            w.click(REPEAT)
            w.waitfor(lambda s: isresults(s) and s.pixels != after.pixels,
                      'another experiment after "любую клавишу"')
            w.click(EXIT)
            w.waitfor(hasdialog, 'the dialog again')
            w.click(YES)
            self.assertEqual(w.program.wait(5), 0, 'a click on "Да" ends the program')

    def test_every_box_at_scale_1(self):
        self.flow('1024x768x24', 1)

    def test_every_box_at_scale_2(self):
        self.flow('1600x1200x24', 2)


if __name__ == '__main__':
    harness.main()
