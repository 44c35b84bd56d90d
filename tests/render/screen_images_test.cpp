// Writes a PNG of every screen at the largest and the smallest window into
// screens/ beside the test program, for a person to look at. Each is a whole
// frame of the window's size; at the designed size (1440 × 900) each is also
// compared with its reference picture in tests/render/reference/.
//
// `make reference-images` takes the references (and the README's pictures,
// which are two of them) again; the change shows as a git diff to review.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

// The face is built into the program and every pixel is drawn in software,
// so a frame can differ from its reference only where another FreeType or
// SDL version rounds an edge or a blend differently: a few levels. A change
// of layout, colour or text moves whole glyph edges by far more than this.
constexpr int kChannelTolerance = 8;

constexpr ScreenSize kDesignedSize{1440, 900};

const std::filesystem::path kReferenceDir = NURIHAM_REFERENCE_DIR;
const std::filesystem::path kDocsDir = NURIHAM_DOCS_DIR;

// Set only by `make reference-images`: the screens are written, not compared.
bool taking_references() {
  const char* v = std::getenv("NURIHAM_TAKE_REFERENCES");
  return v != nullptr && std::string(v) == "1";
}

SurfacePtr as_rgba(SDL_Surface* s) {
  return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
}

const Uint8* pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

struct Comparison {
  int beyond = 0;  // pixels with a channel off by more than the tolerance
  int worst = -1;  // largest channel difference
  int worst_x = 0, worst_y = 0;
  SurfacePtr diff;  // the frame greyed and faint, pixels beyond in red
};

// Both surfaces RGBA32 and of one size.
Comparison compare(const SDL_Surface* actual, const SDL_Surface* reference, int tolerance) {
  Comparison c;
  c.diff.reset(SDL_CreateRGBSurfaceWithFormat(0, actual->w, actual->h, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < actual->h; ++y) {
    for (int x = 0; x < actual->w; ++x) {
      const Uint8* a = pixel(actual, x, y);
      const Uint8* r = pixel(reference, x, y);
      int d = 0;
      for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(a[ch] - r[ch]));
      if (d > c.worst) c.worst = d, c.worst_x = x, c.worst_y = y;
      Uint8* out = static_cast<Uint8*>(c.diff->pixels) + y * c.diff->pitch + x * 4;
      if (d > tolerance) {
        ++c.beyond;
        out[0] = 255, out[1] = 0, out[2] = 0;
      } else {
        const auto grey = static_cast<Uint8>(192 + (a[0] + a[1] + a[2]) / 12);
        out[0] = out[1] = out[2] = grey;
      }
      out[3] = 255;
    }
  }
  return c;
}

std::string rgb(const Uint8* p) {
  std::ostringstream os;
  os << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
  return os.str();
}

// Compares the frame with its reference; on a mismatch writes a diff image
// beside the frame's own PNG and names the worst pixel.
void expect_like_reference(SDL_Surface* screen, const std::filesystem::path& written) {
  const auto ref_file = kReferenceDir / written.filename();
  const SurfacePtr ref_loaded(IMG_Load(ref_file.string().c_str()));
  ASSERT_TRUE(ref_loaded) << "no reference picture " << ref_file << " (" << IMG_GetError()
                          << "); `make reference-images` takes it";
  const SurfacePtr ref = as_rgba(ref_loaded.get());
  const SurfacePtr actual = as_rgba(screen);
  ASSERT_TRUE(ref && actual) << SDL_GetError();
  ASSERT_EQ(ref->w, actual->w) << ref_file;
  ASSERT_EQ(ref->h, actual->h) << ref_file;
  const Comparison c = compare(actual.get(), ref.get(), kChannelTolerance);
  if (c.beyond == 0) return;
  auto diff_file = written;
  diff_file.replace_extension().concat("-diff.png");
  IMG_SavePNG(c.diff.get(), diff_file.string().c_str());
  ADD_FAILURE() << written.filename() << ": " << c.beyond
                << " pixel(s) differ from the reference by more than " << kChannelTolerance
                << " per channel; the worst, by " << c.worst << ", is at (" << c.worst_x << ", "
                << c.worst_y << "): " << rgb(pixel(actual.get(), c.worst_x, c.worst_y))
                << " drawn, " << rgb(pixel(ref.get(), c.worst_x, c.worst_y))
                << " in the reference.\n  drawn:     " << written.string()
                << "\n  reference: " << ref_file.string() << "\n  diff:      " << diff_file.string()
                << "\nIf the change is meant, `make reference-images` takes the references again.";
}

class ScreenImages : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void shoot(Game& g, const std::string& name) {
    g.step();
    const ScreenSize size = GetParam();
    const auto dir = resource_dir() / "screens";
    std::filesystem::create_directories(dir);
    const auto file = dir / (std::to_string(size.width) + "x" + std::to_string(size.height) + "-" +
                             name + ".png");
    ASSERT_EQ(IMG_SavePNG(g.screen(), file.string().c_str()), 0) << IMG_GetError();
    const SurfacePtr back(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, size.width);
    EXPECT_EQ(back->h, size.height);
    if (size.width == kDesignedSize.width && size.height == kDesignedSize.height &&
        !taking_references()) {
      SCOPED_TRACE(name);
      expect_like_reference(g.screen(), file);
    }
  }
  TempDir dir_;
};

TEST_P(ScreenImages, EveryScreen) {
  auto game = make_game(dir_.path(), GetParam(), 5);
  Game& g = *game;
  shoot(g, "menu");
  push_key(SDLK_i);
  shoot(g, "guide");
  push_wheel(-4);
  shoot(g, "guide-scrolled");
  push_key(SDLK_ESCAPE);
  push_key(SDLK_SPACE);
  shoot(g, "study-3-words");
  push_key(SDLK_SPACE);
  shoot(g, "question");
  push_key(SDLK_RIGHT);
  push_key(SDLK_DOWN);
  shoot(g, "question-focus-3");
  push_key(SDLK_RETURN);
  shoot(g, "question-toast");
  run_out_feedback(g);
  // The longest list: level 16 onwards has six words. Of the game's 180
  // answers, two of level 16's and seven later ones are wrong.
  const WrongAt wrong = [](int n) {
    static constexpr int kWrong[] = {120, 125, 135, 145, 150, 160, 165, 170, 179};
    return std::find(std::begin(kWrong), std::end(kWrong), n) != std::end(kWrong);
  };
  start_level_by_moves(g, 15, wrong);
  shoot(g, "study-6-words");
  play_level_by_moves(g, wrong);
  ASSERT_EQ(g.summary_lines(), std::vector<std::string>{"이번 단계 점수 10 / 12"});
  shoot(g, "level-summary");
  do {
    g.go_next_level();
    play_level_by_moves(g, wrong);
  } while (g.state() == GameState::LEVEL_COMPLETE);
  ASSERT_EQ(g.total_score(), 171);
  shoot(g, "final-summary");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenImages,
                         ::testing::Values(kDesignedSize, ScreenSize{1100, 740}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// The README's two pictures are two of the references: refreshing one
// without the other would leave the README showing screens the game no
// longer draws.
TEST(ScreenImages, ReadmePicturesAreTheReferences) {
  const struct {
    const char* docs;
    const char* reference;
  } kPairs[] = {{"study.png", "1440x900-study-3-words.png"},
                {"question.png", "1440x900-question.png"}};
  for (const auto& p : kPairs) {
    SCOPED_TRACE(p.docs);
    const SurfacePtr docs_loaded(IMG_Load((kDocsDir / p.docs).string().c_str()));
    const SurfacePtr ref_loaded(IMG_Load((kReferenceDir / p.reference).string().c_str()));
    ASSERT_TRUE(docs_loaded && ref_loaded) << IMG_GetError();
    const SurfacePtr docs = as_rgba(docs_loaded.get());
    const SurfacePtr ref = as_rgba(ref_loaded.get());
    ASSERT_EQ(docs->w, ref->w);
    ASSERT_EQ(docs->h, ref->h);
    const Comparison c = compare(docs.get(), ref.get(), 0);
    EXPECT_EQ(c.beyond, 0) << "docs/" << p.docs << " is not " << p.reference
                           << "; `make reference-images` takes both";
  }
}

}  // namespace
}  // namespace nuriham
