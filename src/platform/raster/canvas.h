#pragma once
// A software painter on 32-bit 0x00RRGGBB pixels: the frame is drawn straight into memory (the
// window's own surface, or a screenshot's buffer) with area-exact smooth edges. Opaque insides are
// plain stores and translucent ones a two-multiply blend, so a busy frame costs little more than
// writing its pixels once or twice.
//
// Coordinates are pixels with y down; pixel (x, y) covers [x, x + 1) x [y, y + 1).
#include <cstdint>
#include <vector>

namespace platform::raster {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct PointF {
  float x = 0, y = 0;
};

// Rows of pixels, top row first; `stride` counts pixels from one row to the next.
struct PixelView {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;
};

class Canvas {
 public:
  // Draws into `view` (whole); the clip starts as the whole view.
  void Target(const PixelView& view);
  int Width() const { return view_.width; }
  int Height() const { return view_.height; }
  // Nothing outside this rectangle (intersected with the view) is touched.
  void SetClip(int x, int y, int w, int h);

  // Whole pixels, no smoothing: grounds and letterbox bars.
  void FillRect(int x, int y, int w, int h, Rgba8 c);
  // Any simple or star-shaped outline (nonzero winding), exact area coverage on its edges.
  void FillPolygon(const PointF* pts, int n, Rgba8 c);
  // A box with round corners (radius clamped to the half size); a circle is a box whose half
  // size and radius are its radius.
  void FillRoundedBox(PointF center, PointF half, float radius, Rgba8 c);
  void FillCircle(PointF center, float radius, Rgba8 c) {
    FillRoundedBox(center, {radius, radius}, radius, c);
  }
  // An 8-bit coverage mask (a line of text) tinted with `c`, its top left at (x, y).
  void FillMask(const uint8_t* mask, int w, int h, int stride, int x, int y, Rgba8 c);

  // Rectangles that drawing of a later order paints wholly opaque: long runs of earlier drawing
  // leave them alone (a screen-wide ground under four opaque lanes is mostly never seen). The
  // picture is the same with or without them; only the work differs.
  struct Cover {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    int order = 0;                       // the drawing that paints it
  };
  static constexpr int kMaxCovers = 16;
  void SetCovers(const Cover* covers, int n);
  // The order of the drawing that follows (covers of a higher order hide it).
  void SetOrder(int order) { order_ = order; }

  // The same for small opaque shapes, by tiles of kTile x kTile pixels of the view: `last[i]` is
  // the highest order that paints tile i (row by row, `tilesX` a row) whole and opaque, -1 none.
  // Drawing of a lower order leaves such tiles alone, and is skipped when it lies in them only.
  // The array must outlive the drawing; null ends it.
  static constexpr int kTileShift = 3, kTile = 1 << kTileShift;
  void SetTileCovers(const int32_t* last, int tilesX, int tilesY);

 private:
  // Pixels [x0, x1) of row y at one coverage (0..256), already clipped.
  void Span(int y, int x0, int x1, uint32_t rgb, uint32_t alpha);
  void Run(uint32_t* p, int n, uint32_t rgb, uint32_t alpha);
  // The covers that may hide drawing of the current order inside these bounds.
  void FindCovers(int x0, int y0, int x1, int y1);
  void CoverPixel(int x, int y, uint32_t rgb, uint32_t alpha);
  // Pixels [x0, x1) of row y, less the tiles a later drawing covers.
  void TiledRun(uint32_t* row, int y, int x0, int x1, uint32_t rgb, uint32_t alpha);
  bool TileHidden(int x, int y) const {
    return tileLast_ && tileLast_[(y >> kTileShift) * tilesX_ + (x >> kTileShift)] > order_;
  }
  // Every pixel of [x0, x1) x [y0, y1) (within the view) lies in a tile a later drawing covers.
  bool AllHidden(int x0, int y0, int x1, int y1) const;
  bool RowHidden(int y, int x0, int x1) const {
    if (!tileLast_ || x0 >= x1) return false;
    const int32_t* tiles = tileLast_ + (y >> kTileShift) * tilesX_;
    for (int tx = x0 >> kTileShift, end = (x1 - 1) >> kTileShift; tx <= end; ++tx) {
      if (tiles[tx] <= order_) return false;
    }
    return true;
  }
  // One edge into the coverage accumulator, in the accumulator's own coordinates.
  void AccumulateLine(PointF p0, PointF p1, int w, int h);

  PixelView view_;
  int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip, half-open
  std::vector<float> acc_;  // signed area per pixel of a polygon's bounds, zero between polygons
  struct RowSpan {
    int lo = 1 << 30, hi = -1;  // the accumulator's cells an edge touched in a row, inclusive
  };
  std::vector<RowSpan> touched_;
  Cover covers_[kMaxCovers];
  int coverCount_ = 0;
  Cover hidingCovers_[kMaxCovers];
  int hiding_ = 0;
  int order_ = 0;
  const int32_t* tileLast_ = nullptr;
  int tilesX_ = 0, tilesY_ = 0;
};

}  // namespace platform::raster
