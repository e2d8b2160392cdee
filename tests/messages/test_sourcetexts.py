"""No text of ours outside the catalogue of messages (assets/messages/): the programs' sources
and the page's are searched for string literals that a user would read, words in a sentence
or Cyrillic letters. Each one found must come from the catalogue instead, unless it is the
screens' own (code page 866 literals, `"..."_cp866`) or one of the few named below with the
reason it is not for the catalogue. The page's HTML holds no words at all: its texts are
filled in from the catalogue by the page's script, and every key the page names is in every
language's catalogue.

    test_sourcetexts.py [SOURCE-DIR]
"""
import html.parser
import os
import re
import sys
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(__file__), '..', '..'))
del sys.argv[1:]

# What the programs are built from: every layer, every backend. (python/ is a programming
# interface: its errors are in English, as Python's are.)
CODE_FOLDERS = ['batch', 'control', 'gfx', 'messages', 'model', 'platform', 'report', 'screens']

# Literals that look like words for a user but are not ours to translate, each with why.
NOT_OURS = {
    # The batch program's names in CSV and JSON: what other programs read, in every language.
    ('report/counts.h', 'machine 1 queue'): 'a CSV and JSON name',
    ('report/counts.h', 'machine 2 queue'): 'a CSV and JSON name',
    ('report/counts.h', 'machine 3 queue'): 'a CSV and JSON name',
    ('report/counts.h', 'machine 4 queue'): 'a CSV and JSON name',
    ('report/counts.h', 'finished by 3'): 'a CSV and JSON name',
    ('report/counts.h', 'finished by 4'): 'a CSV and JSON name',
    ('report/format.cpp', 'quartile 1'): 'a CSV row and JSON name',
    ('report/format.cpp', 'quartile 3'): 'a CSV row and JSON name',
    # The graphics library's messages, which the screens' own error line quotes.
    ('gfx/device.cpp', 'No error'): 'the graphics library\'s message',
    ('gfx/device.cpp', '(BGI) graphics not installed'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Graphics hardware not detected'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Device driver file not found ('): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid device driver file ('): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Not enough memory to load driver'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Out of memory in scan fill'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Out of memory in flood fill'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Font file not found ('): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Not enough memory to load font'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid graphics mode for selected driver'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Graphics error'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Graphics I/O error'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid font file ('): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid font number'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid Printer Initialize'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Printer Module Not Linked'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Invalid File Version Number'): 'the graphics library\'s message',
    ('gfx/device.cpp', 'Graphics error ('): 'the graphics library\'s message',
    # The results screen's own words, as a screen reader is to say them: its unit, and its
    # "ВРЕМЯ МОДЕЛИРОВАНИЯ 100 ЧАСОВ" without the capitals.
    ('screens/results.cpp', ' шт\\n'): 'the screen\'s own word',
    ('screens/results.cpp', 'время моделирования: '): 'the screen\'s own words',
    ('screens/results.cpp', ' часов\\n'): 'the screen\'s own word',
    # Lines for measurements, which bench/ reads, asked for by a variable.
    ('platform/display.cpp', 'linesim: first frame at %lld.%09ld\\n'): 'a measurement line',
    ('platform/sdl/display_sdl.cpp', 'linesim: key to present %.3f ms\\n'): 'a measurement line',
    ('platform/sdl/display_sdl.cpp', 'linesim: key without a new screen\\n'): 'a measurement line',
    # For the developer: a literal that cannot be, a test's script of keys.
    ('platform/cp866.h', 'text holds a character that code page 866 lacks'): 'a compile-time check',
    ('platform/display_memory.h', 'the key script has run out'): 'the tests\' display',
}

# The measures' names in CSV and JSON, as the counts' are.
NOT_OURS.update({('report/measures.h', 'machine %d %s' % (i, what)): 'a CSV and JSON name'
                 for i in range(1, 5) for what in ('mean queue', 'utilisation', 'time', 'left', 'growth')})
NOT_OURS.update({('report/measures.h', 'buffer %d mean queue' % i): 'a CSV and JSON name' for i in (3, 4)})

# The page's scripts: words in their literals that are the browser's, not the user's.
PAGE = 'platform/web/page'
PAGE_SCRIPTS = ['page.js', 'explorer.js', 'explorerworker.js', 'sw.js']
PAGE_NOT_OURS = {
    '(pointer: coarse)': 'a media query',
    'use strict': 'a directive',
    'JSON': 'a kind of file',
    'text/javascript': 'a type of file',
    'image/png': 'a type of file',
}
# The page's HTML: names that are the same in every language.
HTML_NOT_OURS = {
    'Esc': 'a key\'s name', 'Enter': 'a key\'s name', 'Alt-X': 'a key\'s name',
    'CSV': 'a kind of file',
}

CYRILLICWORD = re.compile('[\u0400-\u04FF]{2,}')
WORD = re.compile(r"[A-Za-z]{2,}")
# The programs' names are no words to translate.
NAMES = re.compile(r'linesim(-batch)?')


def literals(text):
    """(line, body, suffix) of each string literal in C++ or JavaScript source, comments,
    preprocessor includes and static_assert's messages left out; the body as written, escapes
    and all."""
    found = []
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            line += text.count('\n', i, end)
            i = end
        elif c == '#' and text[text.rfind('\n', 0, i) + 1:i].strip() == '' and \
                re.match(r'#\s*include', text[i:]):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif c == 'R' and text.startswith('R"', i) and not (i and text[i - 1].isalnum()):
            delim = text[i + 2:text.index('(', i)]
            end = text.index(')' + delim + '"', i)
            found.append((line, text[text.index('(', i) + 1:end], ''))
            line += text.count('\n', i, end)
            i = end + len(delim) + 2
        elif c == "'" and i and text[i - 1].isdigit() and text[i + 1:i + 2].isalnum():
            i += 1  # a C++ digit separator (99'999)
        elif c in '"\'`':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            body = text[i + 1:j]
            k = j + 1
            while k < n and (text[k].isalnum() or text[k] == '_'):
                k += 1
            if 'static_assert' not in text[text.rfind('\n', 0, i) + 1:i]:
                found.append((line, body, text[j + 1:k]))
            line += body.count('\n')
            i = k
        else:
            i += 1
    return found


def wordy(body):
    """Words for a reader: a Cyrillic word, or two words or more apart by a space."""
    if CYRILLICWORD.search(body):
        return True
    body = NAMES.sub('', body)
    return ' ' in body and len(WORD.findall(body)) >= 2


def codefiles():
    for folder in CODE_FOLDERS:
        for root, _, files in os.walk(os.path.join(SOURCE, folder)):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    yield os.path.relpath(os.path.join(root, name), SOURCE)


def strays(path, text, not_ours):
    """The literals of a file that look like text of ours and are not the screens' or named."""
    for line, body, suffix in literals(text):
        if suffix == '_cp866' or not wordy(body):
            continue
        if (path, body) in not_ours or body in not_ours:
            continue
        yield '%s:%d: "%s"' % (path, line, body)


class PageWords(html.parser.HTMLParser):
    """The words of a page's HTML that a user would read: its text (but its scripts' and
    style's) and the attributes a browser shows or says; each with its line."""

    SHOWN = ('title', 'aria-label', 'alt', 'placeholder', 'value')

    def __init__(self):
        super().__init__()
        self.found = []
        self.code = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'style'):
            self.code += 1
        for name, value in attrs:
            if name in self.SHOWN and value:
                self.found.append((self.getpos()[0], value))

    def handle_endtag(self, tag):
        if tag in ('script', 'style'):
            self.code -= 1

    def handle_data(self, data):
        if not self.code and data.strip():
            self.found.append((self.getpos()[0], data.strip()))


def pagestrays(name, text):
    """What of the page's HTML a user reads that is words: none may be, the script fills
    them in."""
    words = PageWords()
    words.feed(text)
    return ['%s/%s:%d: "%s"' % (PAGE, name, line, body) for line, body in words.found
            if body not in HTML_NOT_OURS and
            (CYRILLICWORD.search(body) or len(WORD.findall(NAMES.sub('', body))) >= 1)]


def cataloguekeys():
    """{language: {key: section}} of assets/messages/<language>.txt."""
    folder = os.path.join(SOURCE, 'assets', 'messages')
    found = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.txt'):
            continue
        keys, section = {}, None
        with open(os.path.join(folder, name), encoding='utf-8') as f:
            for line in f:
                if m := re.match(r'\[([a-z]+)\]$', line.rstrip('\n')):
                    section = m.group(1)
                elif m := re.match(r'([a-z][a-z0-9]*) = ', line):
                    keys[m.group(1)] = section
        found[name[:-4]] = keys
    return found


class SourceTexts(unittest.TestCase):

    def test_every_key_the_page_names_is_in_every_catalogue(self):
        # The page's words come from the sections it is given (platform/web/page/CMakeLists.txt).
        named = set()
        for name in ('page.js', 'explorer.js'):
            with open(os.path.join(SOURCE, PAGE, name), encoding='utf-8') as f:
                named |= set(re.findall(r"\bwords\((?:[^)]*\? )?'([a-z0-9]+)'", f.read()))
        with open(os.path.join(SOURCE, PAGE, 'index.html'), encoding='utf-8') as f:
            named |= set(re.findall(r'data-(?:text|title|label)="([a-z0-9]+)"', f.read()))
        self.assertGreater(len(named), 20)
        for language, keys in cataloguekeys().items():
            missing = sorted(k for k in named if keys.get(k) not in ('page', 'counts'))
            self.assertEqual(missing, [], language + '.txt has not these keys in [page] or [counts]')

    def test_the_programs_have_no_text_of_ours_outside_the_catalogue(self):
        found = []
        for path in codefiles():
            with open(os.path.join(SOURCE, path), encoding='utf-8') as f:
                found += strays(path, f.read(), NOT_OURS)
        self.assertEqual(found, [], 'texts for the catalogue (assets/messages/):\n' + '\n'.join(found))

    def test_the_page_has_no_text_of_ours_outside_the_catalogue(self):
        found = []
        for name in PAGE_SCRIPTS:
            path = os.path.join(PAGE, name)
            with open(os.path.join(SOURCE, path), encoding='utf-8') as f:
                found += strays(path, f.read(), PAGE_NOT_OURS)
        with open(os.path.join(SOURCE, PAGE, 'index.html'), encoding='utf-8') as f:
            found += pagestrays('index.html', f.read())
        self.assertEqual(found, [], 'texts for the catalogue (assets/messages/):\n' + '\n'.join(found))

    def test_every_literal_named_as_not_ours_is_still_there(self):
        # A name left over would let the same words back in unseen elsewhere in the file.
        seen = set()
        for path in codefiles():
            with open(os.path.join(SOURCE, path), encoding='utf-8') as f:
                seen |= {(path, body) for _, body, _ in literals(f.read())}
        self.assertEqual(sorted(set(NOT_OURS) - seen), [])

    def test_the_finder_finds_what_it_must(self):
        # A small source with each kind of literal: only the words for a user are found.
        source = '\n'.join([
            '#include "platform/display.h"',
            'const char* a = "no window can be opened";  // "not this one"',
            '/* "nor this one" */ const char* b = "Да"_cp866;',
            'const char* c = "станок";',
            'const char* d = "Enter", e = "%s: %s", f = "linesim-%03d.png";',
            "const char g = 'x'; const char* h = R\"(raw words here)\";",
            'const char* i = "say \\"it\\" twice";',
            'static_assert(sizeof(int) == 4, "an int of four bytes");',
            'const char* j = "linesim-batch " + 9\'999, k = "а", l = "Я же";',
        ])
        page = ('<html><title data-text="pagetitle">linesim</title><p>Опытов нет</p>'
                '<button title="Full screen" data-title="fullscreentitle">F1</button>'
                '<button>Start again</button><span>± 95 %</span><script>var a = "x y";</script></html>')
        self.assertEqual(pagestrays('index.html', page),
                         ['%s/index.html:1: "Опытов нет"' % PAGE, '%s/index.html:1: "Full screen"' % PAGE,
                          '%s/index.html:1: "Start again"' % PAGE])
        self.assertEqual(list(strays('x.cpp', source, {})),
                         ['x.cpp:2: "no window can be opened"', 'x.cpp:4: "станок"',
                          'x.cpp:6: "raw words here"', 'x.cpp:7: "say \\"it\\" twice"',
                          'x.cpp:9: "Я же"'])


if __name__ == '__main__':
    unittest.main()
