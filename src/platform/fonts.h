// Fonts: a TrueType face at one pixel size, and the search for a face that
// can show Korean (the game's font files, an installed family, the face
// shipped with the program).
//
// The Windows and macOS branches of the system font search look in the
// systems' known font folders; the Windows one is tested under Wine, the
// macOS one is untested here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform_id.h"
#include "core/types.h"
#include "platform/paths.h"
#include "platform/sdl_handles.h"

namespace nuriham {

struct TextSize {
  int width = 0;
  int height = 0;
};

class Font {
 public:
  Font() = default;
  Font(TtfFontPtr face, int pixel_size) : face_(std::move(face)), pixel_size_(pixel_size) {}

  bool valid() const { return face_ != nullptr; }
  TTF_Font* get() const { return face_.get(); }
  int pixel_size() const { return pixel_size_; }

  // The recommended distance between baselines.
  int line_size() const;
  // The size of text as it would render; an empty text is 0 wide.
  TextSize size(std::string_view text) const;
  // Anti-aliased rendering on a transparent background; an empty text (or a
  // font that failed to open) gives no image.
  SurfacePtr render(std::string_view text, Color color) const;

 private:
  TtfFontPtr face_;
  int pixel_size_ = 0;
};

// The first of the game's font files that exists under base.
std::optional<std::filesystem::path> get_font_path(
    const std::filesystem::path& base = resource_dir());
// The installed family looked up when no font file can be used.
std::string get_font_name(std::string_view platform_id = PLATFORM_ID);

struct SystemFontFace {
  std::filesystem::path file;
  int index = 0;  // face index inside a collection (.ttc)
};
// Finds an installed family by its lower-case, space-free name: through
// fontconfig on Linux, in the system's font folders on Windows and macOS.
std::optional<SystemFontFace> find_system_font(std::string_view family);
// The folders the system keeps its font files in (Windows: the known Fonts
// folder; macOS: the library folders); none where fontconfig knows them.
std::vector<std::filesystem::path> system_font_dirs();
// The file of a family this game knows by file name (Malgun Gothic,
// AppleGothic) in the first of `dirs` that holds it.
std::optional<SystemFontFace> find_font_in_dirs(std::string_view family,
                                                const std::vector<std::filesystem::path>& dirs);
// The face built into the program (platform/builtin_face.h) at `size`, used
// when nothing else can be opened; no face only in a build without it.
TtfFontPtr open_builtin_face(int size);

// Which of the routes of load_ui_font produced a font.
enum class FontRoute { file, system, builtin, none };
struct LoadedFont {
  Font font;
  FontRoute route = FontRoute::none;
};
LoadedFont load_ui_font_traced(int size, const std::filesystem::path& base,
                               std::string_view system_family);
// A font of the given size that can show Korean: a font file of the game,
// else the installed system family, else the face built into the program. Needs SDL_ttf
// started (SdlRuntime); without it every route fails and the font is invalid.
Font load_ui_font(int size, const std::filesystem::path& base = resource_dir());

}  // namespace nuriham
