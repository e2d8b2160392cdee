#include "platform/display_sdl.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "platform/process.h"
#include "platform/screenshot.h"

namespace platform {
namespace {

// Room left around a new window for its frame and the desktop's panels.
constexpr int desktopmargin = 64;

// A wait without an end still wakes this often: a signal that came just before the wait
// began would otherwise not be seen until the next event.
constexpr int idlewait_ms = 500;

// Waits and the display's clock are timed on the steady clock, not on SDL's ticks: those
// round down in one part of a second and up in the other, so that 60 of them can pass in
// 58 ms and a wait measured in them ends early.
using steadyclock = std::chrono::steady_clock;

#if defined(SDL_VIDEO_DRIVER_X11)
// Under X the window can be destroyed from outside (xdotool windowclose, xkill -id) without
// the polite WM_DELETE_WINDOW. Xlib then reports every later request on it as an error and
// by default ends the process with status 1; the program is to end normally instead.
namespace x11 {

::Window window = 0;
bool gone = false;
XErrorHandler previous = nullptr;
bool installed = false;

int onerror(::Display* display, XErrorEvent* error) {
  if (gone || (window != 0 && error->resourceid == window)) {
    gone = true;
    return 0;
  }
  return previous != nullptr ? previous(display, error) : 0;
}

void watch(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  window = info.info.x11.window;
  gone = false;
  if (!installed) {
    previous = XSetErrorHandler(onerror);
    installed = true;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Before SDL lets go of the display; not once the window is gone, as SDL would still make
// requests on it.
void unwatch() {
  if (installed) XSetErrorHandler(previous);
  installed = false;
  window = 0;
}

// Full screen is the window manager's to give; without one (a bare X server) SDL would take
// the whole desktop's size for the window's while the window stays as it was.
bool cangivefullscreen(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
}

bool destroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || window == 0) return false;
  const SDL_SysWMmsg* msg = event.syswm.msg;
  if (msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != DestroyNotify) return false;
  return msg->msg.x11.event.xdestroywindow.window == window;
}

}  // namespace x11
#endif

// The window system destroyed the window: told by the event, or found by a failed request.
bool windowgone(const SDL_Event* event = nullptr) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event != nullptr && x11::destroyed(*event)) x11::gone = true;
  return x11::gone;
#else
  (void)event;
  return false;
#endif
}

// While the window is open, a write to a display server that went away is to fail and be
// reported by the server's library (Xlib: status 1), not to end the process by SIGPIPE, as
// it did when the write came before the library had seen the connection close.
void (*pipeaction)(int) = SIG_ERR;

void ignorepipe() {
  if (pipeaction == SIG_ERR) pipeaction = std::signal(SIGPIPE, SIG_IGN);
}

void restorepipe() {
  if (pipeaction != SIG_ERR) std::signal(SIGPIPE, pipeaction);
  pipeaction = SIG_ERR;
}

bool showsanything(const char* driver) {
  const std::string name = driver != nullptr ? driver : "";
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace

Placement placescreen(int areawidth, int areaheight) {
  const int scale = std::max(1, std::min(areawidth / screenwidth, areaheight / screenheight));
  const int w = screenwidth * scale;
  const int h = screenheight * scale;
  return {scale, (areawidth - w) / 2, (areaheight - h) / 2, w, h};
}

int openingscale(int desktopwidth, int desktopheight) {
  return std::max(1, std::min((desktopwidth - desktopmargin) / screenwidth,
                              (desktopheight - desktopmargin) / screenheight));
}

SdlDisplay& sdldisplay() {
  static SdlDisplay instance;
  return instance;
}

Display& programdisplay() {
  return sdldisplay();
}

bool SdlDisplay::open(const char* title) {
  if (window_ != nullptr) return true;
  ignorepipe();
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "linesim: no window can be opened: %s\n", SDL_GetError());
      restorepipe();
      return false;
    }
    // Without a display SDL falls back on drivers that show nothing; they serve only when
    // asked for by name (SDL_VIDEODRIVER=dummy), as in tests.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr &&
        !showsanything(SDL_GetCurrentVideoDriver())) {
      std::fprintf(stderr, "linesim: no window can be opened: no display\n");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      restorepipe();
      return false;
    }
    initialised_ = true;
  }
  gone_ = false;
  shown_ = false;
  covering_ = false;

  // A 640 x 480 picture that changes a few times a second needs no graphics card or GL
  // driver; SDL_RENDER_DRIVER still chooses another renderer.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect desktop{0, 0, screenwidth, screenheight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = openingscale(desktop.w, desktop.h);
  // Hidden until everything is in place: the renderer may make the window anew, and from
  // outside the window can be closed as soon as it shows.
  window_ = SDL_CreateWindow(cp866toutf8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, screenwidth * scale, screenheight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenwidth, screenheight);
  if (texture_ == nullptr) {
    std::fprintf(stderr, "linesim: no window can be opened: %s\n", SDL_GetError());
    close();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(window_, screenwidth, screenheight);
#if defined(SDL_VIDEO_DRIVER_X11)
  x11::watch(window_);
#endif
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  redraw();
  return true;
}

void SdlDisplay::close() {
  if (gone_) {
    // Nothing of the window is left to free, and SDL would fail trying; the process ends.
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    return;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  x11::unwatch();
#endif
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  restorepipe();
  // SDL itself stays: letting it go would unload the display's drivers, which keep a few
  // allocations to the end, and the process ends soon after the window does.
}

void SdlDisplay::shutdown() {
  close();
  if (initialised_ && !gone_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  initialised_ = false;
}

std::uint64_t SdlDisplay::millis() {
  const auto since = steadyclock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(since).count());
}

// The title looks for a key after each of 5000 pauses of a millisecond; a wake-up for each
// would cost a few per cent of a processor.
unsigned SdlDisplay::pausegrain() {
  return 20;
}

bool SdlDisplay::upload() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  if (pitch == screenwidth * 4) {
    framebuffertorgb(framebuffer, static_cast<std::uint32_t*>(pixels));
  } else {
    static std::vector<std::uint32_t> rgb(screenwidth * screenheight);
    framebuffertorgb(framebuffer, rgb.data());
    for (int y = 0; y < screenheight; ++y)
      std::copy_n(&rgb[static_cast<std::size_t>(y) * screenwidth], screenwidth,
                  reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + y * pitch));
  }
  SDL_UnlockTexture(texture_);
  return true;
}

void SdlDisplay::redraw() {
  if (renderer_ == nullptr || gone_) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
  const Placement p = placescreen(w, h);
  const SDL_Rect to{p.x, p.y, p.width, p.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown_) SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::present() {
  if (texture_ == nullptr || gone_) return;
  shown_ = upload();
  redraw();
}

void SdlDisplay::togglefullscreen() {
  if (covering_) {
    // Back from covering the desktop by hand.
    covering_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
#if defined(SDL_VIDEO_DRIVER_X11)
  } else if (!x11::cangivefullscreen(window_)) {
    // No window manager: the window is made as large as the desktop itself.
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &desktop) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    covering_ = true;
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
#endif
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  redraw();
}

void SdlDisplay::lostwindow() {
  gone_ = true;
  requestquit();
}

bool SdlDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      requestquit();
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestquit();
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          redraw();
          return false;
        default:
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
      redraw();
      return false;
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the device: make it anew from the screen.
      SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   screenwidth, screenheight);
      if (texture_ != nullptr) {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        present();
      }
      return false;
    case SDL_SYSWMEVENT:
      if (windowgone(&event)) lostwindow();
      return false;
    case SDL_KEYDOWN:
      if (event.key.repeat == 0) {
        switch (windowkey(event.key.keysym)) {
          case WindowKey::fullscreen:
            togglefullscreen();
            break;
          case WindowKey::screenshot:
            if (const SavedPicture saved = savescreenshot(framebuffer); !saved.ok)
              std::fprintf(stderr, "linesim: the screen picture was not saved: %s\n",
                           saved.error.c_str());
            break;
          case WindowKey::none:
            break;
        }
      }
      break;
    default:
      break;
  }
  codes_.clear();
  keys_.translate(event, codes_);
  for (int code : codes_) pushkey(code);
  return !codes_.empty();
}

void SdlDisplay::pumpevents(int timeout_ms) {
  if (window_ == nullptr) return;
  const steadyclock::time_point end = steadyclock::now() + std::chrono::milliseconds(timeout_ms);
  SDL_Event event;
  bool gotkey = false;
  // Everything that is waiting, however much: keys typed while the program computed.
  while (SDL_PollEvent(&event)) gotkey |= handle(event);
  while (!gotkey && timeout_ms != 0) {
    if (windowgone()) lostwindow();
    int wait = idlewait_ms;
    if (timeout_ms > 0) {
      const steadyclock::duration left = end - steadyclock::now();
      if (left <= steadyclock::duration::zero()) break;
      // Rounded up; SDL's own wait may still end a little early, and then this waits again.
      wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (!SDL_WaitEventTimeout(&event, wait)) continue;
    gotkey |= handle(event);
    while (SDL_PollEvent(&event)) gotkey |= handle(event);
  }
  if (windowgone()) lostwindow();
}

}  // namespace platform
