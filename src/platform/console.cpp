#include "platform/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace nuriham {

namespace {

void write_bytes(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

#ifdef _WIN32

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

std::wstring utf16_of(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

bool write_to_console(HANDLE console, std::string_view utf8) {
  DWORD mode = 0;
  if (!usable(console) || !GetConsoleMode(console, &mode)) return false;
  std::wstring text = utf16_of(utf8);
  // The console moves to the start of the next line only on CR LF.
  for (std::size_t at = 0; (at = text.find(L'\n', at)) != std::wstring::npos; ++at) {
    if (at == 0 || text[at - 1] != L'\r') text.insert(at++, 1, L'\r');
  }
  DWORD written = 0;
  return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void write_standard(DWORD which, std::FILE* stream, std::string_view utf8) {
  if (utf8.empty()) return;
  const HANDLE out = GetStdHandle(which);
  if (usable(out)) {
    // A console handed down (a console program's own), else a redirect.
    if (!write_to_console(out, utf8)) write_bytes(stream, utf8);
    return;
  }
  // Started from a console without one of its own: the parent's, if any
  // (attaching again once attached is refused, and harmless).
  AttachConsole(ATTACH_PARENT_PROCESS);
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  write_to_console(console, utf8);
  if (usable(console)) CloseHandle(console);
}

#endif

}  // namespace

void write_standard_output(std::string_view utf8) {
#ifdef _WIN32
  write_standard(STD_OUTPUT_HANDLE, stdout, utf8);
#else
  write_bytes(stdout, utf8);
#endif
}

void write_standard_error(std::string_view utf8) {
#ifdef _WIN32
  write_standard(STD_ERROR_HANDLE, stderr, utf8);
#else
  write_bytes(stderr, utf8);
#endif
}

}  // namespace nuriham
