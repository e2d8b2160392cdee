// Graphics opened on the memory display the way the program opens them, for screen tests and
// fuzzers. Needs no test framework; the GoogleTest fixture is in graphicstest.h.
#pragma once

namespace testsupport {

enum class GraphicsMode { svga256, vga16 };

// A fresh memory display and no queued keys, then the start-up operation of the mode and the
// stroked font, as main does: the screen cleared to 0, maxx 639, maxy 479, default settings.
void opengraphics(GraphicsMode mode = GraphicsMode::svga256);
// Back to text mode: graphics closed, maxx and maxy 0, no keys queued and no pause behind
// the console, a fresh memory display, no quit handler.
void closegraphics();

}  // namespace testsupport
