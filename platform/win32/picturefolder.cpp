/*
 * Decides by asking Windows for its known folders and testing whether the current folder lies in
 * one of them. A failed lookup gives an empty path, which holds nothing. If the current folder
 * cannot be read, it counts as not shared, so "." still comes first.
 */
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
  // An empty prefix would match each path that starts with a separator, such as a network share.
  if (folder.empty()) return false;
  std::wstring p = lower(path.lexically_normal().wstring());
  std::wstring f = lower(folder.lexically_normal().wstring());
  while (!f.empty() && (f.back() == L'\\' || f.back() == L'/')) f.pop_back();
  return p.compare(0, f.size(), f) == 0 &&
         (p.size() == f.size() || p[f.size()] == L'\\' || p[f.size()] == L'/');
}

}  // namespace

std::vector<std::filesystem::path> picturefolders() {
  const std::filesystem::path own = knownfolder(FOLDERID_Pictures);
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  // The shared documents and pictures may be moved out of the shared profile itself.
  const bool shared = !error && (inside(here, knownfolder(FOLDERID_Public)) ||
                                 inside(here, knownfolder(FOLDERID_PublicDocuments)) ||
                                 inside(here, knownfolder(FOLDERID_PublicPictures)));
  // Inside both ways means the same folder; from a subfolder of it, the own folder is still listed
  // second.
  const bool inown = !error && inside(here, own) && inside(own, here);
  std::vector<std::filesystem::path> folders;
  if (!shared || own.empty()) folders.emplace_back(".");
  if (!own.empty() && !inown) folders.push_back(own);
  return folders;
}

}  // namespace platform
