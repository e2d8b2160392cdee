#!/usr/bin/env python3
"""Packs PNG pictures into one Windows .ico, each kept as PNG (read since Windows Vista).

    makeico.py OUT.ico A.png B.png ...
"""
import struct
import sys


def pngsize(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        raise ValueError('not a PNG file')
    return struct.unpack('>II', data[16:24])


def main(out, pictures):
    images = []
    for path in pictures:
        with open(path, 'rb') as f:
            data = f.read()
        images.append((pngsize(data), data))
    images.sort(key=lambda image: image[0][0])
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b'', b''
    for (width, height), data in images:
        if width > 256 or height > 256:
            raise ValueError('an icon is at most 256 pixels wide')
        # 0 stands for 256.
        entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset + len(bodies))
        bodies += data
    with open(out, 'wb') as f:
        f.write(header + entries + bodies)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2:])
