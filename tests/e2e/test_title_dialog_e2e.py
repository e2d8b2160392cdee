"""The title screen and the exit box in the real program: what a key during the title does,
the box's answers and the keys that end the program."""

import time
import unittest

import harness
from harness import DARKGREY, LIGHTGREY, WHITE, needsx

GREEN, LIGHTGREEN, LIGHTRED, YELLOW = 0x00AA00, 0x55FF55, 0xFF5555, 0xFFFF55


def screen(picture):
    """The 640 x 480 screen inside the window, at whatever whole scale it is shown."""
    scale = max(1, min(picture.width // 640, picture.height // 480))
    x0 = (picture.width - 640 * scale) // 2
    y0 = (picture.height - 480 * scale) // 2
    return picture.crop(x0, y0, 640, 480, scale)


def istitle(s):
    # Dark grey around the raised panel; the rule's white lower line.
    return s.at(5, 5) == DARKGREY and s.at(300, 315) == WHITE and s.at(51, 101) == WHITE


def isresults(s):
    # Light grey all round, the schematic's dark grey panel.
    return s.at(5, 5) == LIGHTGREY and s.at(90, 100) == DARKGREY


def hascharts(s):
    # The three green chart panels along the bottom, where the results show light grey.
    return all(s.at(x, 362) in (GREEN, LIGHTGREEN) for x in (12, 222, 432))


def hasdialog(s):
    # The raised light red box: white outer rings at the top left, black at the bottom right.
    return (s.at(196, 240) == LIGHTRED and s.at(194, 230) == WHITE and s.at(195, 231) == WHITE
            and s.at(443, 319) == 0 and s.at(442, 318) == 0)


def selected(s):
    """'yes' or 'no' by the yellow button, None when neither is."""
    yes, no = s.at(258, 279) == YELLOW, s.at(328, 279) == YELLOW
    return 'yes' if yes and not no else 'no' if no and not yes else None


class Session:
    """The program in its own X server, with the screen read back in 640 x 480 terms."""

    def __init__(self, test):
        self.test = test

    def __enter__(self):
        self.server = harness.XServer().__enter__()
        self.program = harness.Program(self.server).__enter__()
        self.program.window()
        return self

    def __exit__(self, *exc):
        self.program.__exit__(*exc)
        self.server.__exit__(*exc)

    def shot(self):
        return screen(self.program.capture())

    def waitfor(self, test, what, timeout=15):
        return screen(self.program.waitfor(lambda p: test(screen(p)), timeout, what))

    def keys(self, *names):
        self.program.keys(*names)

    # A screen that stays what it is for a while: nothing more is coming.
    def settled(self, seconds=0.7):
        time.sleep(seconds)
        return self.shot()

    def results(self):
        """Waits for the results screen after the title and a first experiment."""
        self.waitfor(istitle, 'the title')
        self.keys('space')
        return self.waitfor(isresults, 'the first results')

    def ends(self, timeout=5):
        status = self.program.wait(timeout)
        self.test.assertEqual(status, 0, 'the program should end with status 0 at once')


@needsx
class TitleScreen(unittest.TestCase):

    def test_title_alone_stays_about_five_seconds(self):
        with Session(self) as s:
            s.waitfor(istitle, 'the title')
            shown = time.monotonic()
            s.waitfor(lambda p: not istitle(p), 'the title to go', timeout=15)
            lasted = time.monotonic() - shown
            self.assertGreater(lasted, 4.5)
            self.assertLess(lasted, 6.5)
            s.waitfor(isresults, 'the first results')

    def test_f1_during_the_title_only_shortens_it(self):
        with Session(self) as s:
            s.waitfor(istitle, 'the title')
            pressed = time.monotonic()
            s.keys('F1')
            s.waitfor(isresults, 'the results', timeout=10)
            self.assertLess(time.monotonic() - pressed, 3.5, 'the key should end the title')
            self.assertFalse(hascharts(s.settled()), 'F1 during the title brings no charts')
            # F1 on the results screen does bring them: the check above can see charts.
            s.keys('F1')
            s.waitfor(hascharts, 'the charts after F1 on the results')

    def test_esc_during_the_title_opens_no_dialog(self):
        with Session(self) as s:
            s.waitfor(istitle, 'the title')
            s.keys('Escape')
            s.waitfor(isresults, 'the results', timeout=10)
            after = s.settled()
            self.assertFalse(hasdialog(after), 'Esc during the title opens no dialog')
            self.assertIsNone(s.program.process.poll(), 'the program goes on')
            s.keys('Escape')
            s.waitfor(hasdialog, 'the dialog after Esc on the results')


@needsx
class ExitDialog(unittest.TestCase):

    def declined(self, closing):
        with Session(self) as s:
            s.results()
            s.keys('F1')
            s.waitfor(hascharts, 'the charts')
            s.keys('Escape')
            box = s.waitfor(hasdialog, 'the dialog')
            self.assertEqual(selected(box), 'yes')
            self.assertTrue(hascharts(box), 'the box stands over the charts')
            for key in closing:
                s.keys(key)
            # The box goes, and a new experiment repaints the screen: the charts go too.
            s.waitfor(lambda p: not hasdialog(p) and not hascharts(p),
                      'a new results screen without the charts')
            after = s.settled()
            self.assertTrue(isresults(after))
            self.assertFalse(hascharts(after))
            self.assertIsNone(s.program.process.poll(), 'the program goes on')

    def test_right_enter_returns_to_a_new_experiment_without_charts(self):
        self.declined(['Right', 'Return'])

    def test_esc_esc_returns_to_a_new_experiment_without_charts(self):
        self.declined(['Escape'])

    def test_right_marks_no(self):
        with Session(self) as s:
            s.results()
            s.keys('Escape')
            s.waitfor(hasdialog, 'the dialog')
            s.keys('Right')
            s.waitfor(lambda p: hasdialog(p) and selected(p) == 'no', '"Hет" marked')
            s.keys('Left')
            s.waitfor(lambda p: hasdialog(p) and selected(p) == 'yes', '"Да" marked again')
            s.keys('Escape')
            s.waitfor(lambda p: not hasdialog(p), 'the dialog to close')

    def test_esc_enter_ends_the_program(self):
        with Session(self) as s:
            s.results()
            s.keys('Escape')
            s.waitfor(hasdialog, 'the dialog')
            s.keys('Return')
            s.ends()

    def test_alt_x_in_the_dialog_ends_the_program(self):
        with Session(self) as s:
            s.results()
            s.keys('Escape')
            s.waitfor(hasdialog, 'the dialog')
            s.keys('Right', 'alt+x')
            s.ends()

    def test_alt_x_on_the_results_ends_at_once(self):
        with Session(self) as s:
            s.results()
            s.keys('alt+x')
            s.ends()


if __name__ == '__main__':
    harness.main()
