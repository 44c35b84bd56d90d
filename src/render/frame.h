// The described frame: what a frame shows, as a list of drawing commands with
// the rectangle each one touches, recorded before anything is drawn.
//
// The play screens and the renderer record into a Frame; a backend then
// shows it its own way. The window's backend (render/window_canvas.h)
// compares it with the frame it showed last and draws and presents only the
// regions where the two differ; the page's backend reads the text blocks.
//
// Drawing a command touches no pixel outside its rectangle, and the pixels
// it leaves inside depend only on the command and on what lay there before.
// So a region drawn again with every command that meets it, clipped to the
// region, comes out exactly as the whole frame drawn from scratch would.
#pragma once

#include <SDL.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"
#include "platform/sdl_handles.h"
#include "render/surface_draw.h"

namespace nuriham {

// A field of a text block for the page: a number, a text or a colour.
using BlockValue = std::variant<int, double, std::string, Color>;
using BlockField = std::pair<std::string, BlockValue>;

// A text the page shows over the canvas in the browser build, where the
// window shows it drawn: its box, its text and how the page styles it.
struct TextBlock {
  Rect rect;
  std::string text;
  std::vector<BlockField> fields;
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

struct DrawCommand {
  enum class Kind {
    fill,             // rect in color (less the keep rectangles, see Frame::fill)
    rounded_fill,     // rect with rounded corners of radius
    rounded_outline,  // a line of width inside rect's rounded edge
    text,             // a rendered text at rect's corner
    image,            // a picture with per-pixel alpha at rect's corner
    layer,            // rgba blended over rect
  };
  Kind kind = Kind::fill;
  Rect rect;  // every pixel the command may touch
  Color color;
  ColorRGBA rgba;
  int radius = 0;
  int width = 0;
  // Texts and pictures are compared by identity: the frame holds them, so
  // an image cannot give its address to another while either frame lives.
  TextImage text;
  SharedSurface image;
  // Drawn by the page in the browser build rather than into the canvas.
  bool page_text = false;
  // Areas a fill may skip because later commands paint them opaquely; how
  // the fill is drawn, not what it shows, so they take no part in equality.
  std::vector<Rect> keep;

  bool same_pixels(const DrawCommand& other) const;
};

class Frame {
 public:
  Frame() = default;
  Frame(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }

  // Forgets every command and block, keeping the size.
  void clear();

  // rect in one colour; the keep rectangles must be painted opaquely by
  // later commands, so the fill may leave them alone.
  void fill(const Rect& rect, Color color, std::vector<Rect> keep = {});
  void rounded_fill(const Rect& rect, Color color, int radius);
  void rounded_outline(const Rect& rect, Color color, int radius, int width);
  // A rendered text with its top-left corner at (x, y); nothing for a null image.
  void text(const TextImage& image, int x, int y);
  // A picture with its top-left corner at (x, y); nothing for a null image.
  void image(const SharedSurface& image, int x, int y);
  void layer(const Rect& rect, ColorRGBA rgba);

  // The texts recorded from here on are the page's in the browser build,
  // until end_page_text(); the block says how the page shows them.
  void begin_page_text(TextBlock block);
  void end_page_text();

  const std::vector<DrawCommand>& commands() const { return commands_; }
  const std::vector<TextBlock>& text_blocks() const { return blocks_; }

 private:
  void add(DrawCommand command);

  int width_ = 0;
  int height_ = 0;
  std::vector<DrawCommand> commands_;
  std::vector<TextBlock> blocks_;
  bool in_page_text_ = false;
};

// Draws, clipped to region, every command of frame that meets it, in order;
// the commands marked as page texts are left out when skip_page_texts.
void rasterise(const Frame& frame, SDL_Surface* target, const Rect& region,
               bool skip_page_texts = false);
// The whole frame.
void rasterise(const Frame& frame, SDL_Surface* target, bool skip_page_texts = false);

// The regions where after shows other pixels than before: the rectangles of
// the commands that differ, merged into at most max_rects rectangles and
// clipped to after's bounds. Empty when the two show the same.
std::vector<Rect> changed_regions(const Frame& before, const Frame& after, int max_rects = 8);

// Rectangle helpers of the regions.
Rect intersect(const Rect& a, const Rect& b);
Rect unite(const Rect& a, const Rect& b);
bool empty(const Rect& r);
// Merges rects into at most max_rects rectangles covering them all: first
// overlapping or touching ones, then the pair that grows the covered area least.
std::vector<Rect> merge_rects(std::vector<Rect> rects, int max_rects);

}  // namespace nuriham
