#!/usr/bin/env python3
"""Packs PNG pictures into one Windows .ico, each kept as PNG (read since Windows Vista).
Windows takes a PNG icon for 32-bit RGBA: other PNGs are refused, as RGB is drawn with red
and blue swapped.

    makeico.py OUT.ico A.png B.png ...
"""
import struct
import sys


def pngsize(path, data):
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        raise ValueError('%s: not a PNG file' % path)
    width, height, depth, colourtype = struct.unpack('>IIBB', data[16:26])
    if (depth, colourtype) != (8, 6):
        raise ValueError('%s: not 8-bit RGBA (bit depth %d, colour type %d)'
                         % (path, depth, colourtype))
    return width, height


def main(out, pictures):
    images = []
    for path in pictures:
        with open(path, 'rb') as f:
            data = f.read()
        images.append((pngsize(path, data), data))
    images.sort(key=lambda image: image[0][0])
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b'', b''
    for (width, height), data in images:
        if width > 256 or height > 256:
            raise ValueError('an icon is at most 256 pixels wide')
        # 0 stands for 256; one plane of 32 bits a pixel.
        entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset + len(bodies))
        bodies += data
    with open(out, 'wb') as f:
        f.write(header + entries + bodies)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2:])
