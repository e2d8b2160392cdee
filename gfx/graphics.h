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

void setcolor(int colour);
int getcolor();

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);

void setlinestyle(int style, unsigned pattern, int thickness);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void linerel(int dx, int dy);
int getx();
int gety();

void setfillstyle(int pattern, int colour);
void setfillpattern(const char* pattern, int colour);
void bar(int left, int top, int right, int bottom);
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// Start-up and shutdown.
int installuserdriver(const char* name, int (*detect)());
int registerfarbgidriver(const void* driver);
int registerfarbgifont(const void* font);
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
int getmaxx();
int getmaxy();
void closegraph();

}  // namespace gfx
