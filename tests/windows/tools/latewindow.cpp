// A stand-in for linesim.exe beside linesim.com, for the launcher's tests: its window, of the
// program's class and title, opens only after a while, and a close ends it with status 0.
// So a Ctrl-C can be sent to the launcher while the program runs but has no window yet.
//   latewindow [SECONDS]   (2 by default)
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    DestroyWindow(w);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Sleep(static_cast<DWORD>((argc > 1 ? std::wcstod(argv[1], nullptr) : 2.0) * 1000));
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"linesim";
  RegisterClassW(&wc);
  const HWND w = CreateWindowExW(0, L"linesim", L"linesim - late", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                 240, nullptr, nullptr, wc.hInstance, nullptr);
  if (w == nullptr) return 3;
  ShowWindow(w, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
