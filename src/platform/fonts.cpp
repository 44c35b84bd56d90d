/*
 * Finds and opens a face that can show Korean. Three routes are tried in order: a font file among
 * the game's resources, an installed system family, and the face built into the program. The
 * system route resolves a family name to a file and a face index, through fontconfig on Linux and
 * through fixed file names in the system font folders elsewhere. Family names are compared only
 * after squash_name removes spaces and lowers their case. load_ui_font_traced reports which route
 * produced the font, and load_ui_font keeps just the font. The file also defines Font's measuring
 * and rendering.
 */
#include "platform/fonts.h"

#include <SDL_ttf.h>

#include <array>
#include <cctype>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: these build on it.
#include <knownfolders.h>
#include <shlobj.h>
#elif defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include "platform/builtin_face.h"
#include "platform/utf8_paths.h"

namespace nuriham {

int Font::line_size() const { return face_ ? TTF_FontLineSkip(face_.get()) : 0; }

TextSize Font::size(std::string_view text) const {
  TextSize out;
  if (!face_) return out;
  const std::string s(text);
  if (s.empty()) {
    out.height = TTF_FontHeight(face_.get());
    return out;
  }
  // Any SDL_ttf failure gives 0 by 0.
  if (TTF_SizeUTF8(face_.get(), s.c_str(), &out.width, &out.height) != 0) return TextSize{};
  return out;
}

SurfacePtr Font::render(std::string_view text, Color color) const {
  // No surface for an empty text; the colour is always drawn fully opaque.
  if (!face_ || text.empty()) return nullptr;
  const std::string s(text);
  return SurfacePtr(
      TTF_RenderUTF8_Blended(face_.get(), s.c_str(), SDL_Color{color.r, color.g, color.b, 255}));
}

namespace fs = std::filesystem;

std::optional<fs::path> get_font_path(const fs::path& base) {
  // Checked in this order: "assets/fonts/malgun.ttf" under base wins over the two bare file names.
  static const std::array<fs::path, 3> candidates{fs::path("assets") / "fonts" / "malgun.ttf",
                                                  fs::path("malgun.ttf"),
                                                  fs::path("NotoSansKR-VF.ttf")};
  for (const auto& rel : candidates) {
    const fs::path full = get_resource_path(rel, base);
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (fs::exists(full, ec)) return full;
  }
  return std::nullopt;
}

std::string get_font_name(std::string_view platform_id) {
  // Every other platform id, Linux included, gets "notosanscjkkr".
  if (is_windows(platform_id)) return "malgungothic";
  if (is_macos(platform_id)) return "applegothic";
  return "notosanscjkkr";
}

namespace {

// Lower case without spaces: the form in which families are named here.
std::string squash_name(std::string_view name) {
  std::string out;
  // For example, "Malgun Gothic" becomes "malgungothic". The cast to unsigned char keeps bytes
  // above 127 valid for tolower.
  for (const char c : name) {
    if (c == ' ') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

TtfFontPtr open_face(const fs::path& file, int size, int index) {
  // SDL opens the UTF-8 name with the wide-character calls on Windows.
  return TtfFontPtr(TTF_OpenFontIndex(path_to_utf8(file).c_str(), size, index));
}

}  // namespace

std::optional<SystemFontFace> find_system_font(std::string_view family) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (!FcInit()) return std::nullopt;
  const std::string wanted = squash_name(family);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  // Applies the configuration's aliases and the default properties to the pattern before matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The query pattern is no longer needed once FcFontMatch has returned the match.
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  // fontconfig always offers its best guess; take it only when it is the family asked for.
  std::optional<SystemFontFace> found;
  bool same_family = false;
  FcChar8* name = nullptr;
  // A match may carry several family names; any one of them equal to the wanted name accepts it.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (squash_name(reinterpret_cast<const char*>(name)) == wanted) same_family = true;
  }
  FcChar8* file = nullptr;
  int index = 0;
  if (same_family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // A match without an index uses the file's first face.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = SystemFontFace{fs::path(reinterpret_cast<const char*>(file)), index};
  }
  FcPatternDestroy(match);
  return found;
#else
  return find_font_in_dirs(family, system_font_dirs());
#endif
}

std::vector<fs::path> system_font_dirs() {
#if defined(_WIN32)
  // Wherever this Windows keeps its fonts (%WINDIR%\Fonts), asked of the
  // system rather than assumed to be on drive C.
  std::vector<fs::path> dirs;
  PWSTR folder = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) {
    dirs.emplace_back(folder);
  }
  // Freed whatever the outcome; freeing a null pointer does nothing.
  CoTaskMemFree(folder);
  return dirs;
#elif defined(__APPLE__)
  return {"/System/Library/Fonts/Supplemental", "/System/Library/Fonts", "/Library/Fonts"};
#else
  // Linux and the browser get no folders: Linux goes through fontconfig instead, and in the
  // browser find_system_font always finds nothing.
  return {};
#endif
}

std::optional<SystemFontFace> find_font_in_dirs(std::string_view family,
                                                const std::vector<fs::path>& dirs) {
  struct Known {
    std::string_view family;
    std::string_view file;
  };
  // Only these two families have known file names; any other name returns nullopt without touching
  // the disk.
  static constexpr std::array<Known, 2> known{
      {{"malgungothic", "malgun.ttf"}, {"applegothic", "AppleGothic.ttf"}}};
  const std::string wanted = squash_name(family);
  for (const auto& k : known) {
    if (k.family != wanted) continue;
    // Folders are tried in the given order, so on macOS Supplemental is searched before Fonts.
    for (const auto& d : dirs) {
      const fs::path file = d / path_from_utf8(k.file);
      std::error_code ec;
      if (fs::is_regular_file(file, ec)) return SystemFontFace{file, 0};
    }
  }
  return std::nullopt;
}

TtfFontPtr open_builtin_face(int size) {
  const std::span<const unsigned char> face = builtin_face();
  if (face.empty()) return nullptr;
  // The bytes sit in static read-only data for the life of the program, so SDL_ttf may keep
  // reading from them after opening.
  SDL_RWops* bytes = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
  if (bytes == nullptr) return nullptr;
  // freesrc=1 hands the RWops to SDL_ttf to close.
  return TtfFontPtr(TTF_OpenFontRW(bytes, /*freesrc=*/1, size));
}

LoadedFont load_ui_font_traced(int size, const fs::path& base, std::string_view system_family) {
  // Only the first existing candidate is tried; if it fails to open, the system route is next, not
  // the other candidates.
  if (const auto path = get_font_path(base)) {
    if (auto face = open_face(*path, size, 0))
      return {Font(std::move(face), size), FontRoute::file};
  }
  if (const auto sys = find_system_font(system_family)) {
    if (auto face = open_face(sys->file, size, sys->index)) {
      return {Font(std::move(face), size), FontRoute::system};
    }
  }
  if (auto face = open_builtin_face(size)) return {Font(std::move(face), size), FontRoute::builtin};
  // The default LoadedFont: an invalid Font and FontRoute::none.
  return {};
}

Font load_ui_font(int size, const fs::path& base) {
  // Moves the Font out of the temporary and drops the route.
  return std::move(load_ui_font_traced(size, base, get_font_name()).font);
}

}  // namespace nuriham
