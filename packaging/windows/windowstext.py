"""A text file as Windows' Notepad of any age opens it right: CR LF line ends, and UTF-8's
byte order mark before a text that holds more than ASCII (older Notepads read UTF-8 without
it in the ANSI code page).

    windowstext.py IN OUT
"""
import sys

source, target = sys.argv[1:3]
with open(source, 'rb') as f:
    text = f.read()
text = text.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')
if any(b > 0x7F for b in text):
    text = b'\xef\xbb\xbf' + text
with open(target, 'wb') as f:
    f.write(text)
