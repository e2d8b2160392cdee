"""LINESIM_SEED in the real program's window: the same seed gives the same screens, charts
included, key for key; another seed gives other results."""

import unittest

import harness
from harness import needsx
from test_results_e2e import hascharts, isresults, screen


def session(seed):
    """The screens of one session under this seed: the first results, F1's results with the
    charts, and the results of a plain key after them."""
    with harness.XServer() as server, \
            harness.Program(server, env=dict(server.env, LINESIM_SEED=seed)) as program:
        program.window()
        program.keys('space')  # ends the title at once
        shots = [screen(program.settled(lambda p: isresults(screen(p)), 20, 'the results'))]
        program.keys('F1')
        shots.append(screen(program.settled(lambda p: hascharts(screen(p)), 20, 'the charts')))
        program.keys('a')
        shots.append(screen(program.settled(
            lambda p: isresults(screen(p)) and not hascharts(screen(p)), 20,
            'the results after the charts')))
        program.keys('alt+x')
        status = program.wait(15)
        return shots, status


@needsx
class Seed(unittest.TestCase):

    def test_the_same_seed_gives_the_same_screens_and_another_seed_other_results(self):
        first, status = session('4242')
        self.assertEqual(status, 0)
        again, status = session('4242')
        self.assertEqual(status, 0)
        for name, one, other in zip(('first results', 'F1 with the charts', 'results after a key'),
                                    first, again):
            self.assertEqual(one.differences(other), 0, name)
        # Within a session every experiment draws new numbers.
        self.assertGreater(first[0].differences(first[2]), 0)

        other, status = session('4243')
        self.assertEqual(status, 0)
        self.assertGreater(first[0].differences(other[0]), 0, 'seeds 4242 and 4243')
        self.assertGreater(first[1].differences(other[1]), 0, 'the charts of 4242 and 4243')


if __name__ == '__main__':
    harness.main()
