"""What Windows' file properties show of each program shipped, read under Wine by the
versioninfo tool (tests/windows/tools): version information naming the file and the version,
a description that begins with the program's name and says what it is, and the icon.
The uninstaller, which only an install writes out, is held to it by installer_test.sh.

    versions_test.py WINE.sh versioninfo.exe VERSION FILE...
"""
import os
import subprocess
import sys
import unittest

WINE, TOOL, VERSION = sys.argv[1:4]
FILES = sys.argv[4:]
del sys.argv[1:]


def winpath(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def properties():
    """{file name: {key: value}} for every file, from one run of the tool."""
    out = subprocess.run([WINE, TOOL, *map(winpath, FILES)], capture_output=True, check=True,
                         timeout=120).stdout.decode('utf-8')
    found = {}
    for line in out.splitlines():
        path, _, entry = line.partition(': ')
        key, _, value = entry.partition('=')
        found.setdefault(path.rsplit('\\', 1)[-1], {})[key] = value
    return found


class Versions(unittest.TestCase):

    def test_every_program_names_itself_its_version_and_has_the_icon(self):
        found = properties()
        for name in map(os.path.basename, FILES):
            with self.subTest(name):
                p = found.get(name, {})
                self.assertEqual((p.get('OriginalFilename'), p.get('ProductName'),
                                  p.get('FileVersion'), p.get('ProductVersion'), p.get('fixed')),
                                 (name, 'linesim', VERSION, VERSION, VERSION + '.0.0'))
                self.assertGreaterEqual(int(p.get('icons', '0')), 1)
                description = p.get('FileDescription', '')
                stem = name.split('-' + VERSION)[0].rsplit('.', 1)[0]
                self.assertTrue(description.startswith(stem), description)
                if name.endswith('-setup.exe'):
                    self.assertEqual(description, 'linesim installer')
                else:
                    self.assertNotIn('install', description)


if __name__ == '__main__':
    unittest.main()
