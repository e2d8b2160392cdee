// The display of the Windows program: a window of its own showing the 640 x 480 screen at
// the largest whole-number scale that fits, centred on black, and the keyboard turned into
// the program's key codes through the shared key table.
//
// The window keeps a few keys for itself: Alt-Enter toggles borderless full screen and
// PrintScreen saves a picture of the screen (picturefolder.h), saying so in the title for a
// few seconds, and in full screen, where no title shows, in a note over the picture's
// corner. Closing the window, Alt-F4 and the end of the Windows session call requestquit().
//
// The window opens at the largest scale whose frame fits the desktop at the system's DPI,
// the process being per-monitor aware, and beside the program's windows already open.
#include <windows.h>
#include <windowsx.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "messages/messages.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "platform/picturename.h"
#include "platform/win32/keymap_win32.h"
#include "platform/win32/picturefolder.h"
#include "platform/win32/programwindows_win32.h"
#include "platform/placement.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/win32/text_win32.h"

static_assert(platform::vk::back == VK_BACK && platform::vk::tab == VK_TAB &&
              platform::vk::enter == VK_RETURN && platform::vk::escape == VK_ESCAPE &&
              platform::vk::pageup == VK_PRIOR && platform::vk::pagedown == VK_NEXT &&
              platform::vk::end == VK_END && platform::vk::home == VK_HOME &&
              platform::vk::left == VK_LEFT && platform::vk::up == VK_UP &&
              platform::vk::right == VK_RIGHT && platform::vk::down == VK_DOWN &&
              platform::vk::snapshot == VK_SNAPSHOT && platform::vk::insert == VK_INSERT &&
              platform::vk::del == VK_DELETE && platform::vk::numpad0 == VK_NUMPAD0 &&
              platform::vk::decimal == VK_DECIMAL && platform::vk::f1 == VK_F1 &&
              platform::vk::f4 == VK_F4 && platform::vk::f12 == VK_F12 &&
              platform::vk::shift == VK_SHIFT && platform::vk::control == VK_CONTROL &&
              platform::vk::menu == VK_MENU);

namespace platform {
namespace {

// Ends the picture's message in the title.
constexpr UINT_PTR picturetimer = 1;
// The icon in the program's resources (resources/linesim.rc.in).
constexpr int iconresource = 1;

// A function of user32 that Windows before 10 lacks; null there.
template <class F>
F user32function(const char* name) {
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  return user == nullptr ? nullptr
                         : reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

// Declared per-monitor aware, so that Windows does not blur the picture by scaling it. The
// manifest says so as well; this is for a program started without it.
void declaredpiaware() {
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  const auto set = user32function<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext");
  if (set != nullptr && set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
  SetProcessDPIAware();
}

// The DPI of a window, or of the system before there is one.
UINT dpiof(HWND window) {
  if (window != nullptr) {
    if (const auto of = user32function<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
      if (const UINT dpi = of(window)) return dpi;
  } else if (const auto system = user32function<UINT(WINAPI*)()>("GetDpiForSystem")) {
    if (const UINT dpi = system()) return dpi;
  }
  const HDC dc = GetDC(nullptr);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The window's frame around a client area, at a DPI: its borders and title grow with it.
RECT framed(RECT client, DWORD style, UINT dpi) {
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  if (const auto adjust = user32function<Adjust>("AdjustWindowRectExForDpi")) {
    if (adjust(&client, style, FALSE, 0, dpi)) return client;
  }
  AdjustWindowRectEx(&client, style, FALSE, 0);
  return client;
}

// Where the program's windows of other processes stand.
std::vector<Rect> otherwindows() {
  std::vector<Rect> places;
  RECT r;
  for (const ProgramWindow& w : programwindows())
    if (w.process != GetCurrentProcessId() && IsWindowVisible(w.window) && !IsIconic(w.window) &&
        GetWindowRect(w.window, &r))
      places.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
  return places;
}

template <class T>
void release(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// The screen as a PNG file, made by Windows' imaging component.
bool encodepng(std::vector<std::uint8_t>& png, std::string& error) {
  std::vector<std::uint32_t> argb(screenwidth * screenheight);
  framebuffertorgb(framebuffer, argb.data());
  std::vector<BYTE> bgr(argb.size() * 3);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    bgr[i * 3] = static_cast<BYTE>(argb[i]);
    bgr[i * 3 + 1] = static_cast<BYTE>(argb[i] >> 8);
    bgr[i * 3 + 2] = static_cast<BYTE>(argb[i] >> 16);
  }
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory));
  if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = frame->SetSize(screenwidth, screenheight);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) hr = E_FAIL;
  if (SUCCEEDED(hr))
    hr = frame->WritePixels(screenheight, screenwidth * 3, static_cast<UINT>(bgr.size()),
                            bgr.data());
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  HGLOBAL memory = nullptr;
  if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream, &memory);
  STATSTG stat{};
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (SUCCEEDED(hr)) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (bytes != nullptr) {
      png.assign(bytes, bytes + stat.cbSize.QuadPart);
      GlobalUnlock(memory);
    } else {
      hr = E_OUTOFMEMORY;
    }
  }
  release(frame);
  release(encoder);
  release(stream);
  release(factory);
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    error = messages::pictureencoderfailed(code);
    return false;
  }
  return true;
}

// Writes linesim-001.png, linesim-002.png and so on in the picture folder: the first name
// that no file has yet, never overwriting one; a failed write leaves no file behind. Where
// the folder takes no file, the next folder is tried; the last one's failure is told.
SavedPicture savescreenshot() {
  std::vector<std::uint8_t> png;
  SavedPicture saved;
  if (!encodepng(png, saved.error)) return saved;
  const PictureWriter write = [&png](const std::filesystem::path& path, std::string& why) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) return PictureWrite::taken;
      why = messages::picturenotmade();
      return PictureWrite::failed;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written,
                              nullptr) && written == png.size();
    const bool closed = CloseHandle(file) != 0;
    if (ok && closed) return PictureWrite::written;
    DeleteFileW(path.c_str());
    why = messages::picturenotwritten();
    return PictureWrite::failed;
  };
  for (const std::filesystem::path& folder : picturefolders()) {
    saved = savenewpicture(folder, write);
    if (saved.ok) break;
  }
  return saved;
}

WINDOWPLACEMENT makeplacement() {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  return p;
}

class Win32Display : public Display {
 public:
  bool open(const char* title) override;
  void close() override;
  void present() override;
  void pumpevents(int timeout_ms) override;
  std::uint64_t millis() override;
  // The title looks for a key after each of 5000 pauses of a millisecond. A key ends the
  // sleep as it comes, so a long grain costs no response; each wake costs a trip through
  // the message queue (1 % of a processor at 20 ms under Wine).
  unsigned pausegrain() override { return 100; }

 private:
  static LRESULT CALLBACK windowproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void onkey(WPARAM wp, LPARAM lp);
  void paint(HDC dc);
  void paintnote(HDC dc);
  void togglefullscreen();
  void drain();
  void savepicture();

  HWND hwnd_ = nullptr;
  bool registered_ = false;
  bool shown_ = false;
  bool gotkey_ = false;
  bool quit_ = false;
  bool fullscreen_ = false;
  std::wstring title_;
  // What the title says for a while after PrintScreen; empty when it is the window's own.
  std::wstring note_;
  WINDOWPLACEMENT windowed_ = makeplacement();
  Win32KeyTranslator keys_;
  std::vector<int> codes_;
  struct Dib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } dib_{};
};

Win32Display& win32display() {
  static Win32Display instance;
  return instance;
}

bool Win32Display::open(const char* title) {
  if (hwnd_ != nullptr) return true;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered_) {
    declaredpiaware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowproc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = programwindowclass;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(iconresource));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconresource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    if (RegisterClassExW(&wc) == 0) {
      terminalwriteerror(messages::nowindow(messages::windowerror(std::to_string(GetLastError()))) + "\n");
      return false;
    }
    registered_ = true;
    // Each index shows its colour of the 16, as the device's 256-colour mode does too.
    dib_.header.biSize = sizeof dib_.header;
    dib_.header.biWidth = screenwidth;
    dib_.header.biHeight = -screenheight;  // top row first
    dib_.header.biPlanes = 1;
    dib_.header.biBitCount = 8;
    dib_.header.biCompression = BI_RGB;
    dib_.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t c = palette[static_cast<std::size_t>(i & 15)];
      dib_.colours[i] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8),
                         static_cast<BYTE>(c >> 16), 0};
    }
  }
  shown_ = false;
  quit_ = false;
  fullscreen_ = false;
  // A note of the last window's, whose time had not run out, is not this one's.
  note_.clear();

  RECT desktop{0, 0, screenwidth, screenheight};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
  const Rect area{desktop.left, desktop.top, desktop.right - desktop.left,
                  desktop.bottom - desktop.top};
  constexpr DWORD style = WS_OVERLAPPEDWINDOW;
  // The frame at the DPI the window opens at, which the desktop's size is measured in too.
  const RECT frame1 = framed({0, 0, screenwidth, screenheight}, style, dpiof(nullptr));
  const int framew = static_cast<int>(frame1.right - frame1.left) - screenwidth;
  const int frameh = static_cast<int>(frame1.bottom - frame1.top) - screenheight;
  const int scale = fittingscale(area.width, area.height, framew, frameh);
  const Rect place = openingplace(area, screenwidth * scale + framew, screenheight * scale + frameh,
                                  otherwindows());
  title_ = widen(title);
  hwnd_ = CreateWindowExW(0, programwindowclass, title_.c_str(), style, place.x, place.y, place.width,
                          place.height, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) {
    terminalwriteerror(messages::nowindow(messages::windowerror(std::to_string(GetLastError()))) + "\n");
    return false;
  }
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
  return true;
}

void Win32Display::close() {
  if (hwnd_ == nullptr) return;
  // The last picture shows until the window goes: the closing text is drawn just before.
  present();
  const HWND h = hwnd_;
  hwnd_ = nullptr;
  DestroyWindow(h);
}

std::uint64_t Win32Display::millis() {
  static const std::uint64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::uint64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
  return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

void Win32Display::paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  const Placement p = placescreen(client.right, client.bottom);
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (!shown_) {
    FillRect(dc, &client, black);
    return;
  }
  // The black around the picture, in four bands, so that nothing flickers under it.
  const RECT bands[4] = {{0, 0, client.right, p.y},
                         {0, p.y + p.height, client.right, client.bottom},
                         {0, p.y, p.x, p.y + p.height},
                         {p.x + p.width, p.y, client.right, p.y + p.height}};
  for (const RECT& r : bands)
    if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, screenwidth, screenheight,
                framebuffer.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&dib_),
                DIB_RGB_COLORS, SRCCOPY);
  if (fullscreen_ && !note_.empty()) paintnote(dc);
}

// The title's note in full screen: white on black in a white frame, at the top left corner,
// in the system's message font. Drawn over the picture, never into the program's screen.
void Win32Display::paintnote(HDC dc) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const HFONT font = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                         ? CreateFontIndirectW(&metrics.lfMessageFont) : nullptr;
  const HGDIOBJ before = font != nullptr ? SelectObject(dc, font) : nullptr;
  const int margin = MulDiv(8, static_cast<int>(dpiof(hwnd_)), USER_DEFAULT_SCREEN_DPI);
  RECT text{0, 0, 0, 0};
  DrawTextW(dc, note_.c_str(), static_cast<int>(note_.size()), &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  OffsetRect(&text, 2 * margin, 2 * margin);
  RECT box{text.left - margin, text.top - margin, text.right + margin, text.bottom + margin};
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, note_.c_str(), static_cast<int>(note_.size()), &text, DT_SINGLELINE | DT_NOPREFIX);
  if (font != nullptr) {
    SelectObject(dc, before);
    DeleteObject(font);
  }
}

void Win32Display::present() {
  if (hwnd_ == nullptr) return;
  shown_ = true;
  if (const HDC dc = GetDC(hwnd_)) {
    paint(dc);
    ReleaseDC(hwnd_, dc);
  }
}

void Win32Display::togglefullscreen() {
  if (fullscreen_) {
    fullscreen_ = false;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPlacement(hwnd_, &windowed_);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowPlacement(hwnd_, &windowed_) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    fullscreen_ = true;
    const RECT& m = monitor.rcMonitor;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(hwnd_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Display::onkey(WPARAM wp, LPARAM lp) {
  Win32KeyPress press;
  press.vkey = static_cast<unsigned>(wp);
  press.scan = static_cast<unsigned>(lp >> 16 & 0xFF);
  press.extended = (lp >> 24 & 1) != 0;
  press.repeat = (lp >> 30 & 1) != 0;
  press.mods.shift = GetKeyState(VK_SHIFT) < 0;
  press.mods.ctrl = GetKeyState(VK_CONTROL) < 0;
  press.mods.alt = GetKeyState(VK_MENU) < 0 || (lp >> 29 & 1) != 0;
  press.mods.numlock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  codes_.clear();
  WindowKey windowkey = WindowKey::none;
  keys_.keydown(press, codes_, windowkey);
  // PrintScreen is acted on when it is let go: Windows keeps its press to itself.
  if (windowkey == WindowKey::fullscreen && !press.repeat) togglefullscreen();
  for (int code : codes_) pushkey(code);
  gotkey_ |= !codes_.empty();
}

LRESULT Win32Display::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      // Ended from the loop that took the message, not inside the window's own procedure.
      quit_ = true;
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process is ended as soon as this returns.
      if (wp) requestquit();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd_, &ps);
      paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETMINMAXINFO: {
      const RECT frame = framed({0, 0, screenwidth, screenheight},
                                static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), dpiof(hwnd_));
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt-F4 closes the window, as everywhere on Windows.
      if (wp == VK_F4 && (lp >> 29 & 1) != 0) break;
      onkey(wp, lp);
      return 0;
    case WM_KEYDOWN:
      onkey(wp, lp);
      return 0;
    case WM_KEYUP:
      if (wp == VK_SNAPSHOT) savepicture();
      return 0;
    case WM_TIMER:
      if (wp != picturetimer) break;
      KillTimer(hwnd_, picturetimer);
      SetWindowTextW(hwnd_, title_.c_str());
      note_.clear();
      if (fullscreen_) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    // Alt alone and F10 open no menu, and Alt with a key neither beeps nor looks for one.
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    // A tap that no one handles as a touch or a pointer Windows sends on as this press.
    case WM_LBUTTONDOWN: {
      RECT area;
      GetClientRect(hwnd_, &area);
      gotkey_ |= windowpress(area.right, area.bottom, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    }
    case WM_CHAR: {
      codes_.clear();
      keys_.character(static_cast<unsigned>(wp), codes_);
      for (int code : codes_) pushkey(code);
      gotkey_ |= !codes_.empty();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Win32Display::windowproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Display& d = win32display();
  if (d.hwnd_ == nullptr || d.hwnd_ != hwnd) {
    if (msg == WM_NCCREATE) d.hwnd_ = hwnd;
    if (d.hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return d.handle(msg, wp, lp);
}

void Win32Display::savepicture() {
  // Where the user looks: the window's title says what became of the picture, for a while,
  // and so does the note in full screen.
  note_ = widen(reportpicture(savescreenshot()));
  SetWindowTextW(hwnd_, note_.c_str());
  SetTimer(hwnd_, picturetimer, picturetitle_ms, nullptr);
  if (fullscreen_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Display::drain() {
  MSG msg;
  while (hwnd_ != nullptr && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (quit_) break;
  }
  // A close sent from another thread is handled inside the PeekMessage that then finds
  // nothing posted.
  if (quit_) {
    quit_ = false;
    requestquit();
  }
}

void Win32Display::pumpevents(int timeout_ms) {
  if (hwnd_ == nullptr) return;
  const std::uint64_t end = millis() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  gotkey_ = false;
  // Everything that is waiting, however much: keys typed while the program computed.
  drain();
  while (!gotkey_ && timeout_ms != 0 && hwnd_ != nullptr) {
    DWORD wait = INFINITE;
    if (timeout_ms > 0) {
      const std::uint64_t now = millis();
      if (now >= end) break;
      wait = static_cast<DWORD>(end - now);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    drain();
  }
}

}  // namespace

Display& programdisplay() {
  return win32display();
}

}  // namespace platform
