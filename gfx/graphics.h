// The graphics device: BGI-style drawing operations over the 640 x 480 screen in memory.
//
// Coordinates are screen pixels, origin top left, y downwards; everything is clipped to the
// screen, and no argument value can make an operation touch memory outside it.
#pragma once

namespace gfx {

// Line styles and thicknesses of setlinestyle.
inline constexpr int solidln = 0;
inline constexpr int userbitln = 4;
inline constexpr int dashedln = 3;
inline constexpr int normwidth = 1;
inline constexpr int thickwidth = 3;
// The fill styles of setfillstyle: 1 solid, 12 the user pattern of setfillpattern.
inline constexpr int solidfill = 1;
inline constexpr int userfill = 12;
// Justification of settextjustify.
inline constexpr int lefttext = 0;
inline constexpr int centertext = 1;
inline constexpr int righttext = 2;
inline constexpr int bottomtext = 0;
inline constexpr int toptext = 2;
// Fonts of settextstyle: the 8 x 8 bitmap font and the stroked font TRIP.
inline constexpr int defaultfont = 0;
inline constexpr int triplexfont = 1;
// putimage operation 0.
inline constexpr int copyput = 0;
// initgraph's driver number 0: find the hardware through the drivers' detect functions.
inline constexpr int detect = 0;
// The number of the library's own EGAVGA driver; installuserdriver numbers new ones after it.
inline constexpr int vga = 9;

// The codes of graphresult and the results of the registering operations.
inline constexpr int grok = 0;
inline constexpr int grnoinitgraph = -1;
inline constexpr int grnotdetected = -2;
inline constexpr int grfilenotfound = -3;
inline constexpr int grinvaliddriver = -4;
inline constexpr int grnoloadmem = -5;
inline constexpr int grnoscanmem = -6;
inline constexpr int grnofloodmem = -7;
inline constexpr int grfontnotfound = -8;
inline constexpr int grnofontmem = -9;
inline constexpr int grinvalidmode = -10;
inline constexpr int grerror = -11;
inline constexpr int grioerror = -12;
inline constexpr int grinvalidfont = -13;
inline constexpr int grinvalidfontnum = -14;
inline constexpr int grinvalidversion = -18;

// Colours are stored as given; a pixel takes colour modulo the mode's colour count.
void setcolor(int colour);
int getcolor();

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // 0 outside the screen

// Styles solidln, dashedln (0xF8F8) and userbitln (pattern's low 16 bits), widths 1 and 3;
// anything else is refused with grerror and changes nothing. The pattern runs from a line's
// first point, most significant bit first, one bit per pixel.
void setlinestyle(int style, unsigned pattern, int thickness);
// Both end points drawn. Width 3 adds the lines one row above and below (more horizontal
// than vertical) or one column left and right (otherwise).
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
// Draws from the current position and moves it; the position saturates at the int range.
void linerel(int dx, int dy);
int getx();
int gety();

// Styles 0 (the background, colour 0), solidfill and userfill; others are refused with
// grerror. setfillpattern selects userfill: bit 7 of byte y % 8 is column x % 8 = 0, a set
// bit the fill colour, a clear one the background.
void setfillstyle(int pattern, int colour);
void setfillpattern(const char* pattern, int colour);
// The fill over left..right and top..bottom, corners inclusive, no outline; nothing when
// right < left or bottom < top.
void bar(int left, int top, int right, int bottom);
// Fills the 4-connected area around (x, y) up to pixels of colour border.
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// An image is 4 bytes of width and height (16 bits each, low byte first) and then the
// pixels row by row. imagesize is exactly what getimage writes: 0 for an empty rectangle or
// one wider or higher than 65535, for which getimage writes nothing. Pixels off the screen
// read as 0 and are not put back. putimage knows only copyput.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// Start-up and shutdown.
//
// The driver number of a name (any case): vga for the library's own EGAVGA, otherwise a new
// or the earlier number; grerror for no name or when ten user drivers are installed.
int installuserdriver(const char* name, int (*detectfunction)());
// A driver image for an installed name: its driver number, or grinvaliddriver (not an image,
// unknown name, bad mode table) or grinvalidversion.
int registerfarbgidriver(const void* driver);
int registerfarbgifont(const void* font);
// Opens the display in the driver's mode; driver detect asks the detect functions. Failures,
// for graphresult: grnotdetected (no display, unknown driver), grfilenotfound (no image
// registered), grinvalidmode (no such mode, or not 640 x 480).
void initgraph(int* driver, int* mode, const char* path);
int graphresult();  // the last failure, then 0
const char* grapherrormsg(int code);
int getmaxx();
int getmaxy();
// Back to text mode: the display closed, closing the window no longer ends the program.
void closegraph();

}  // namespace gfx
