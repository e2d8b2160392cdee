#include "platform/win32/picturefolder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path knownfolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::wstring lower(std::wstring s) {
  if (!s.empty()) CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// Windows' paths compare without regard to case.
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  std::wstring p = lower(path.lexically_normal().wstring());
  std::wstring f = lower(folder.lexically_normal().wstring());
  while (!f.empty() && (f.back() == L'\\' || f.back() == L'/')) f.pop_back();
  return p.compare(0, f.size(), f) == 0 &&
         (p.size() == f.size() || p[f.size()] == L'\\' || p[f.size()] == L'/');
}

}  // namespace

std::filesystem::path picturefolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return ".";
  // The shared documents and pictures may be moved out of the shared profile itself.
  const bool shared = inside(here, knownfolder(FOLDERID_Public)) ||
                      inside(here, knownfolder(FOLDERID_PublicDocuments)) ||
                      inside(here, knownfolder(FOLDERID_PublicPictures));
  if (!shared) return ".";
  const std::filesystem::path own = knownfolder(FOLDERID_Pictures);
  return own.empty() ? std::filesystem::path(".") : own;
}

}  // namespace platform
