#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora: corpus/<target>/seed-*.

Each seed is a small scene in the byte format its fuzzer reads (see bytereader.h and the
fuzzers), so that a short run starts from every operation, key path and kind of argument
instead of finding them by chance. Run it again after changing how a fuzzer reads its bytes.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

# --- the drawing fuzzer ---

EDGES = [0, -1, 1, 639, 640, 479, 480, 319, 239, -639, -640, 32767, -32768, 65535, 65536,
         -65536, 2**31 - 1, -2**31, 2**31 - 2, -2**31 + 1, (2**31 - 1) // 2, -(2**30)]


def coord(v):
    if v in EDGES:
        return bytes([4 * EDGES.index(v)])
    if -80 <= v < 720:
        return bytes([1]) + struct.pack('<H', v + 80)
    if -32768 <= v < 32768:
        return bytes([2]) + struct.pack('<h', v)
    return bytes([3]) + struct.pack('<i', v)


def small(v):
    if -2 <= v < 18:
        return bytes([v + 2])
    return bytes([224]) + coord(v)


def text(s, maxlength=40):
    b = s.encode('cp866') if isinstance(s, str) else s
    assert len(b) <= maxlength
    return bytes([len(b)]) + b


OPS = dict(setcolor=0, putpixel=1, getpixel=2, setlinestyle=3, line=4, moveto=5, linerel=6,
           setfillstyle=7, setfillpattern=8, bar=9, floodfill=10, settextstyle=11,
           setusercharsize=12, settextjustify=13, outtextxy=14, textwidth=16, getimage=17,
           putimage=18, drawpanel=19, embosstext=20, installuserdriver=21,
           registerfarbgidriver=22, registerfarbgifont=23, initgraph=24, errormsg=25,
           closegraph=26)


def op(name, *args):
    return bytes([OPS[name]]) + b''.join(args)


def panel(x, y, w, h, fill, style, depth):
    return op('drawpanel', coord(x), coord(y), coord(w), coord(h), small(fill), small(style),
              small(depth))


def emboss(x, y, s, colour, raised, offset):
    return op('embosstext', coord(x), coord(y), text(s), small(colour), small(raised),
              coord(offset))


def out(x, y, s, long=None):
    # The byte before the text chooses a long text (0 mod 8) or a short one.
    if long is not None:
        piece, length = long
        return op('outtextxy', coord(x), coord(y), b'\x00', text(piece, 16),
                  struct.pack('<H', length // 2), b'\x01')
    return op('outtextxy', coord(x), coord(y), b'\x01', text(s), b'\x01')


def line(x1, y1, x2, y2):
    return op('line', coord(x1), coord(y1), coord(x2), coord(y2))


def bar(l, t, r, b):
    return op('bar', coord(l), coord(t), coord(r), coord(b))


def linestyle(style, pattern, thickness):
    return op('setlinestyle', small(style), struct.pack('<I', pattern), small(thickness))


def getimage(l, t, r, b):
    return op('getimage', coord(l), coord(t), coord(r), coord(b))


def putimage(x, y, which=0):
    return op('putimage', coord(x), coord(y), b'\x01', bytes([which]))


DRAW = {
    'results': b'\x00' + b''.join([
        panel(0, 0, 640, 480, 7, 0, 0), panel(85, 60, 470, 215, 8, 0, 1),
        emboss(140, 75, 'Вход', 2, 0, 0),
        linestyle(3, 0, 1), op('setcolor', small(2)), op('moveto', coord(120), coord(65)),
        op('linerel', coord(0), coord(200)), linestyle(0, 0, 1),
        op('setfillpattern', b'\xff' * 8, b'\x01', small(12)), op('setcolor', small(12)),
        op('moveto', coord(190), coord(125)), op('linerel', coord(10), coord(5)),
        op('linerel', coord(-10), coord(5)), op('linerel', coord(0), coord(-10)),
        op('floodfill', coord(195), coord(130), small(12)),
        linestyle(0, 0, 3), line(170, 130, 480, 130), linestyle(0, 0, 1),
        op('settextjustify', small(1), small(1)), emboss(255, 137, '12.3 шт', 14, 0, 1),
        op('settextjustify', small(0), small(2)),
    ]),
    'title': b'\x01' + b''.join([
        panel(0, 0, 640, 480, 8, 0, 0), panel(50, 100, 540, 280, 7, 1, 2),
        op('setusercharsize', coord(7), coord(10), coord(6), coord(10)),
        op('settextstyle', small(1), small(0), small(0)),
        op('settextjustify', small(1), small(1)), op('setcolor', small(15)),
        out(319, 159, 'Курсовая pабота по'),
        op('setusercharsize', coord(8), coord(10), coord(8), coord(10)),
        out(319, 199, 'ИМИТАЦИОННОМУ'), op('textwidth', b'\x01', text('МОДЕЛИРОВАНИЮ')),
        op('settextstyle', small(0), small(0), small(0)),
        emboss(319, 279, 'ВАРИАНТ N 20', 14, 0, 1),
    ]),
    'dialog': b'\x00' + b''.join([
        panel(0, 0, 640, 480, 7, 0, 0), getimage(192, 228, 446, 322),
        panel(194, 230, 250, 90, 12, 1, 2), panel(197, 233, 244, 84, 12, 0, 1),
        op('settextjustify', small(1), small(2)),
        emboss(319, 250, 'Завеpшить pаботу?', 11, 1, 1),
        panel(254, 275, 60, 24, 14, 0, 1), emboss(284, 284, 'Да', 0, 0, 0),
        putimage(192, 228), putimage(600, 470), putimage(-100, -50),
    ]),
    'extremes': b'\x00' + b''.join([
        line(-2**31, -2**31, 2**31 - 1, 2**31 - 1), line(-2**31, 479, 2**31 - 1, 0),
        linestyle(4, 0xA5A5, 3), line(639, -65536, 0, 65536),
        bar(-2**31, 100, 2**31 - 1, 101), bar(5, 5, 4, 100),
        op('putpixel', coord(640), coord(479), small(3)),
        op('putpixel', coord(-1), coord(0), small(3)),
        op('moveto', coord(2**31 - 2), coord(-2**31 + 1)),
        op('linerel', coord(2**31 - 1), coord(-2**31)),
        op('getpixel', coord(639), coord(480)),
        panel(2**31 - 2, 10, 2**31 - 1, 50, 4, 1, 3), panel(0, 0, 0, 0, 14, 0, 2**31 - 2),
        panel(-1500, -1200, 3000, 2500, 1, 1, 32767),
        emboss(2**31 - 1, 0, 'edge', 9, 1, -2**31),
        getimage(630, 470, 700, 500), putimage(-65536, 0), putimage(635, 475),
        op('floodfill', coord(320), coord(240), small(255)),
    ]),
    'drivers': b'\x00' + b''.join([
        op('installuserdriver', text('egavga', 12), b'\x01', b'\x02'),
        op('installuserdriver', text('Svga256', 12), b'\x01', b'\x01'),
        op('installuserdriver', text('mine', 12), b'\x01', b'\x03'),
        op('registerfarbgidriver', b'\x01', b'\x01'),
        # MINE: the EGAVGA image with mode 0 of 640 x 480 in 3 colours.
        op('registerfarbgidriver', b'\x01', b'\x02', b'\x00', b'\x01', text('MINE', 9),
           b'\x00', b'\x01', small(3), b'\x01', b'\x00', coord(640), coord(480), coord(3),
           b'\x01'),
        op('initgraph', b'\x01', b'\x0b', b'\x01', b'\x00', small(2), text('', 8), b'\x00'),
        op('putpixel', coord(5), coord(5), small(15)),
        op('errormsg', b'\x01'),
        op('initgraph', b'\x01', b'\x00', b'\x00', coord(-7), small(7), text('', 8), b'\x00'),
        op('errormsg', b'\x01'), op('errormsg', b'\x00', coord(-3)),
        op('errormsg', b'\x00', coord(-2**31)),
        op('putpixel', coord(10), coord(10), small(7)),
        op('initgraph', b'\x01', b'\x09', b'\x01', b'\x02', small(2), text('', 8), b'\x00'),
        op('putpixel', coord(10), coord(10), small(-2)), op('closegraph'),
        bar(0, 0, 100, 100),
    ]),
    'fonts': b'\x00' + b''.join([
        op('registerfarbgifont', b'\x01', b'\x01', b'\x03', b'\x01', b'\x05', b'\x30',
           b'\x01', b'\x07', b'\x00', b'\x00', struct.pack('<H', 900), b'\xff'),
        op('settextstyle', small(1), small(0), small(0)),
        op('setusercharsize', coord(2**31 - 1), coord(1), coord(3), coord(1)),
        out(0, 200, 'AБВ pабота'), op('textwidth', b'\x01', text('AБВ')),
        # A font of one glyph, A, drawn with two strokes.
        op('registerfarbgifont', b'\x01', b'\x00', bytes([13]),
           b'TRIP\x01AA\x0a\x0a\x00' + struct.pack('<I', 27) + b'\x00\x00\x08'
           + b'\x01\x00\x00\x02\x05\xf6\x02\x08\x00\x00', b'\x00'),
        op('settextstyle', small(1), small(0), small(0)), out(100, 100, 'AxA'),
        op('setusercharsize', coord(1), coord(0), coord(1), coord(1)),
        op('settextstyle', small(5), small(1), small(4)),
    ]),
    'longtext': b'\x01' + b''.join([
        out(-2**31, 240, None, long=('Конец pаботы! ', 60000)),
        op('settextstyle', small(1), small(0), small(0)),
        op('setusercharsize', coord(1), coord(1000), coord(1), coord(1000)),
        out(0, 240, None, long=('ж', 100000)),
        op('textwidth', b'\x00', text('ab', 16), struct.pack('<H', 30000)),
    ]),
    # The widest metrics a font image can state, at the largest size, over a long text.
    'overflow': b'\x00' + b''.join([
        op('registerfarbgifont', b'\x01', b'\x00', bytes([13]),
           b'TRIP\x01AA\x01\xff\x00' + struct.pack('<I', 27) + b'\x00\x00\xff'
           + b'\x01\x00\x00\x02\x05\xf6\x02\x08\x00\x00', b'\x00'),
        op('settextstyle', small(1), small(0), small(0)),
        op('setusercharsize', coord(2**31 - 1), coord(1), coord(2**31 - 1), coord(1)),
        op('textwidth', b'\x00', text('A', 16), struct.pack('<H', 65535)),
        op('settextjustify', small(1), small(1)), out(320, 240, 'AAAA'),
    ]),
    'colours16': b'\x01' + b''.join([
        op('setcolor', small(200)), line(0, 0, 639, 479),
        op('setfillstyle', small(1), small(31)), bar(10, 10, 20, 20),
        op('setfillstyle', small(12), small(9)), bar(30, 30, 60, 60),
        op('setfillstyle', small(0), small(9)), bar(30, 30, 40, 40),
        op('setfillstyle', small(7), small(9)),
        emboss(300, 300, 'ЖЖЖ', -1, 0, 3), panel(100, 100, 50, 50, 255, 1, 4),
    ]),
}

# --- the key fuzzer ---

KEYTABLE = [13, 27, 301, 315, 331, 333, 328, 336, 9, ord('a'), 0xA4, ord(' '), 316, 327]
CLOSE = 'close'
PAGEPRESS, SDLEVENTS, WIN32MESSAGES = len(KEYTABLE) + 2, len(KEYTABLE) + 3, len(KEYTABLE) + 4


def raw(s, maxlength):
    # A string the fuzzer reads as raw bytes (the byte 224 and up), at most maxlength long.
    b = s.encode('utf-8')
    assert len(b) <= maxlength
    return bytes([224, len(b)]) + b


def page(code, key, shift=False, ctrl=False, alt=False):
    # A KeyboardEvent: its code and key strings, then its modifiers.
    flags = (1 if shift else 0) | (2 if ctrl else 0) | (4 if alt else 0)
    return ('page', bytes([PAGEPRESS]) + raw(code, 16) + raw(key, 16) + bytes([flags]))


def sdl(scancode, letter=None, mod=0, text=None, down=True, up=True):
    # An SDL key's press, its text and its release; the layout's letter for the key, if any.
    which = (1 if down else 0) | (2 if text is not None else 0) | (4 if up else 0)
    sym = bytes([128 + ord(letter) - ord('a')]) if letter else bytes([255]) + struct.pack('<I', 0)
    out = bytes([SDLEVENTS, which]) + struct.pack('<H', scancode) + sym + struct.pack('<H', mod)
    if text is not None:
        b = text.encode('utf-8')
        out += bytes([len(b)]) + b
    return ('sdl', out)


def win32(vkey=None, scan=0, alt=False, char=None):
    # WM_KEYDOWN with its lParam, and WM_CHAR with its UTF-16 unit, each if given.
    which = (1 if vkey is not None else 0) | (2 if char is not None else 0)
    out = bytes([WIN32MESSAGES, which])
    if vkey is not None:
        out += bytes([vkey]) + struct.pack('<I', scan << 16 | (1 << 29 if alt else 0)) + b'\x00'
    if char is not None:
        out += struct.pack('<H', char)
    return ('win32', out)


def keys(*events, vga16=False, heap=0, titlekey=False, seed=1):
    flags = (1 if vga16 else 0) | (heap << 1) | (8 if titlekey else 0)
    if isinstance(seed, str):
        b = seed.encode('utf-8')
        out = bytes([flags | 16, len(b)]) + b
    else:
        out = bytes([flags]) + struct.pack('<H', seed)
    for e in events:
        if isinstance(e, tuple):
            out += e[1]
        elif e == CLOSE:
            out += bytes([len(KEYTABLE)])
        elif e in KEYTABLE:
            out += bytes([KEYTABLE.index(e)])
        else:
            out += bytes([len(KEYTABLE) + 1]) + struct.pack('<H', e - 1)
    return out


ENTER, ESC, ALTX, F1, LEFT, RIGHT = 13, 27, 301, 315, 331, 333
KEYS = {
    'altx': keys(ord('a'), ALTX),
    'charts': keys(F1, ENTER, F1, ord('z'), ALTX, vga16=True),
    'yes': keys(ESC, ENTER),
    'no': keys(F1, ESC, RIGHT, ENTER, ALTX),
    'escape': keys(ESC, LEFT, RIGHT, 328, ord('q'), ESC, ESC, LEFT, ALTX),
    'altxindialog': keys(ESC, RIGHT, ALTX, seed=7),
    'closeindialog': keys(ESC, RIGHT, CLOSE),
    'closeonresults': keys(F1, CLOSE),
    'titlekey': keys(ESC, ESC, RIGHT, LEFT, ENTER, titlekey=True),
    'closeintitle': keys(CLOSE, titlekey=True),
    'exactheap': keys(ESC, ESC, ESC, ENTER, heap=2),
    'noheap': keys(ESC, ENTER, ESC, ALTX, heap=3, vga16=True),
    'anycode': keys(256, 511, 1, 255, ESC, 256 + 28, 0x1B + 256, ENTER),
    'waiting': keys(ESC, RIGHT),
    'seedtext': keys(F1, ESC, ENTER, seed='012345'),
    'seedrefused': keys(ESC, ENTER, seed='-1'),
    'page': keys(page('KeyA', 'A', shift=True), page('F1', 'F1'), page('Escape', 'Escape'),
                 page('ArrowRight', 'ArrowRight'), page('Enter', 'Enter'), page('KeyF', 'а'),
                 page('KeyX', 'ч', alt=True)),
    'sdl': keys(sdl(58), sdl(0, text='Да!', down=False, up=False), sdl(41),
                sdl(79), sdl(40), sdl(27, letter='x', mod=0x100, text='x'), titlekey=True),
    'win32': keys(win32(0x70, 0x3B), win32(0x1B, 0x01, char=27), win32(0x27, 0x4D),
                  win32(char=0x0444), win32(0x58, 0x2D, alt=True, char=ord('x'))),
}

# --- the pointer fuzzer ---


def pointer(*steps, vga16=False, heap=0, seed=1):
    return bytes([(1 if vga16 else 0) | (heap << 1)]) + struct.pack('<H', seed) + b''.join(steps)


def tap(x, y):
    return bytes([4]) + struct.pack('<HH', x + 20, y + 20)


def click(w, h, x, y):
    return bytes([2]) + struct.pack('<HHHH', w - 1, h - 1, x + 100, y + 100)


def key(code):
    return bytes([1, [ENTER, ESC, ALTX, F1, LEFT, RIGHT].index(code)])


# The boxes: the results' hints at (112, 298), (322, 298), (222, 368); the dialog's buttons
# "Да" at (254, 275) and "Hет" at (324, 275).
POINTER = {
    'taps': pointer(tap(320, 240), tap(214, 316), tap(424, 316), tap(354, 287), tap(319, 386),
                    tap(424, 316), tap(284, 287)),
    # At 1400 x 1000 the screen is at scale 2 from (60, 20).
    'clicks': pointer(click(1400, 1000, 700, 500), click(1400, 1000, 60 + 2 * 214, 20 + 2 * 316),
                      click(1400, 1000, 60 + 2 * 424, 20 + 2 * 316), click(1400, 1000, 59, 20),
                      key(RIGHT), key(ENTER), key(ALTX), vga16=True),
    'outside': pointer(tap(-10, -10), tap(650, 100), tap(20, 460), key(ESC),
                       tap(100, 100), key(ESC), key(F1), tap(319, 386), key(ALTX), heap=3),
    'close': pointer(tap(5, 5), tap(424, 316), bytes([0])),
}

# --- the command line fuzzer ---

# The first byte: 1 when LINESIM_SEED is set to the text after it, up to a NUL.
CMDLINE = {
    'none': b'\x00linesim',
    'sixteen': b'\x00linesim\x0016',
    'slash': b'\x00linesim\x00/16',
    'dash': b'\x00linesim\x00-16\x00VGA',
    'empty': b'\x00linesim\x00',
    'twodashes': b'\x00linesim\x00--16',
    'letter': b'\x00linesim\x0016x\x0016',
    'word': b'\x00linesim\x00VGA',
    'argvzero': b'',
    'cyrillic': '\x00linesim\x00шестнадцать'.encode('utf-8'),
    'seed': b'\x0112345\x00linesim',
    'seedleadingzeros': b'\x01000065535\x00linesim\x0016',
    'seedrefused': b'\x0165536\x00linesim',
    'seedempty': b'\x01\x00linesim\x00-16',
    'seedwithusage': '\x01шесть\x00linesim\x00VGA'.encode('utf-8'),
}


# --- the batch fuzzer: the second run's jobs, when the stopped run stops, then the arguments ---


def batch(*args, jobs=3, stopafter=4):
    return bytes([jobs - 2, stopafter - 1]) + b'\x00'.join(a.encode('utf-8') for a in args)


BATCH = {
    'table': batch('--seed', '12345', '--experiments', '2'),
    'csv': batch('--seeds', '0-3,9', '--runs', '10', '--format', 'csv', '--per-run', jobs=4),
    'json': batch('--seeds', '65530-65535', '--experiments', '3', '--runs', '5', '--minutes', '600',
                  '--format', 'json', '--per-run', stopafter=2),
    'figures': batch('--seed', '7', '--arrival', '3,2', '--machine1', '7', '--machine3', '31,30',
                     '--machine4', '2.5,1.5', '--minutes', '2000', '--runs', '5', '--format', 'csv'),
    'manyruns': batch('--seed', '1', '--runs', '32767', '--minutes', '3000', '--arrival', '1,0',
                      '--machine1', '1', '--machine2', '1', '--machine3', '1,0', '--machine4', '1,0',
                      '--format', 'json'),
    'confidence': batch('--seeds', '1-2', '--runs', '2', '--confidence', '.999999', stopafter=16),
    'clock': batch('--format', 'json', '--experiments', '5', '--runs', '3'),
    'measures': batch('--seeds', '3-5', '--runs', '20', '--measures', '--warmup', '600', '--per-run',
                      '--format', 'csv', jobs=3),
    'trace': batch('--seed', '8', '--experiments', '2', '--runs', '12', '--trace', '500',
                   '--trace-run', '3', '--format', 'csv', '--versus', '--machine4', '50,8'),
    'versus': batch('--seeds', '1-2', '--runs', '10', '--measures', '--format', 'json', '--versus',
                    '--arrival', '21,5', stopafter=3),
    'precision': batch('--seed', '2', '--experiments', '3', '--precision', '4%', '--on',
                       'machine 4 time', '--format', 'table'),
}


def main():
    for target, seeds in (('draw', DRAW), ('keys', KEYS), ('pointer', POINTER), ('cmdline', CMDLINE),
                          ('batch', BATCH)):
        folder = HERE / 'corpus' / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob('seed-*'):
            old.unlink()
        for name, data in seeds.items():
            (folder / f'seed-{name}').write_bytes(data)


if __name__ == '__main__':
    main()
