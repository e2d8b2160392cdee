"""What a Windows user downloads, besides the installer (tests/windows/installer_test.sh).

The icon (build-win/packaging/windows/linesim.ico): each entry a PNG of 8-bit RGBA, as
Windows reads PNG icons, with the size and the 32 bits per pixel its directory entry
declares. An entry that says 32 bits over RGB data is drawn with red and blue swapped.
The zip: the program, the console's linesim.com, linesim-batch.exe and the licence texts,
these with Windows' line ends, and UTF-8's byte order mark where they hold more than ASCII.

    package_test.py LINESIM.ico LINESIM-VERSION-windows.zip
"""
import os
import struct
import sys
import unittest
import zipfile

ICO, ZIP = (sys.argv[1:3] + ['', ''])[:2]
del sys.argv[1:3]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')

COLOURTYPES = {0: 'grey', 2: 'RGB', 3: 'palette', 4: 'grey and alpha', 6: 'RGBA'}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def entries(data):
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError('not an icon file')
    for i in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(
            '<BBBBHHII', data, 6 + 16 * i)
        yield {'width': width or 256, 'height': height or 256, 'colours': colours,
               'planes': planes, 'bits': bits, 'data': data[offset:offset + size]}


class Icon(unittest.TestCase):

    def test_every_entry_is_an_rgba_png_of_its_declared_size_and_depth(self):
        with open(ICO, 'rb') as f:
            data = f.read()
        sizes = []
        for e in entries(data):
            with self.subTest(size=e['width']):
                png = e['data']
                sizes.append(e['width'])
                self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
                self.assertEqual(png[12:16], b'IHDR')
                width, height, depth, colourtype = struct.unpack('>IIBB', png[16:26])
                self.assertEqual((width, height), (e['width'], e['height']))
                self.assertEqual(COLOURTYPES.get(colourtype, colourtype), 'RGBA')
                self.assertEqual(depth, 8)
                self.assertEqual(e['bits'], depth * CHANNELS[colourtype])
                self.assertEqual((e['planes'], e['colours']), (1, 0))
        self.assertEqual(sizes, [16, 32, 48, 64, 128])


class Zip(unittest.TestCase):

    def test_holds_the_programs_and_the_texts_with_crlf_line_ends(self):
        with zipfile.ZipFile(ZIP) as z:
            names = sorted(n for n in z.namelist() if not n.endswith('/'))
            top = os.path.splitext(os.path.basename(ZIP))[0] + '/'
            self.assertEqual(names, [top + n for n in
                                     ('LICENSE.txt', 'NOTICE.txt', 'linesim-batch.exe',
                                      'linesim.com', 'linesim.exe')])
            for name, source in (('LICENSE.txt', 'LICENSE'),
                                 ('NOTICE.txt', os.path.join('assets', 'fonts', 'NOTICE'))):
                with self.subTest(name):
                    text = z.read(top + name)
                    with open(os.path.join(SOURCE, source), 'rb') as f:
                        original = f.read()
                    self.assertNotIn(b'\r', original)
                    # Notepad before 2019 takes UTF-8 for UTF-8 only after its byte order mark.
                    bom = b'\xef\xbb\xbf' if any(b > 0x7F for b in original) else b''
                    self.assertEqual(text, bom + original.replace(b'\n', b'\r\n'))
            for name in ('linesim.exe', 'linesim.com', 'linesim-batch.exe'):
                with self.subTest(name):
                    self.assertEqual(z.read(top + name)[:2], b'MZ')


if __name__ == '__main__':
    unittest.main()
