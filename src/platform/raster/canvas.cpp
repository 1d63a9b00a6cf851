#include "platform/raster/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::raster {

namespace {

uint32_t Rgb(Rgba8 c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// 0..255 to 0..256, so that an opaque colour replaces exactly.
uint32_t Alpha256(uint8_t a) {
  return static_cast<uint32_t>(a) + (a >> 7);
}

uint32_t Scale(uint32_t alpha256, float coverage) {
  if (!(coverage > 0)) return 0;  // also NaN
  const uint32_t c = static_cast<uint32_t>(std::min(coverage, 1.0f) * 256.0f + 0.5f);
  return (alpha256 * c + 128) >> 8;
}

// dst * (256 - a) + src * a per channel, red and blue in one multiply: each sum stays under
// 2^16 in its own half of the word.
inline uint32_t Blend(uint32_t d, uint32_t srcRb, uint32_t srcG, uint32_t inverse) {
  return ((((d & 0xFF00FFu) * inverse + srcRb) >> 8) & 0xFF00FFu) |
         ((((d & 0x00FF00u) * inverse + srcG) >> 8) & 0x00FF00u);
}

// Float to int within [lo, hi]; NaN and huge values land on the bounds.
// (Truncation and a compare: without SSE4.1, floor and ceil are library calls, and these run for
// every row of every shape.)
int FloorIn(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}
int CeilIn(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  const int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

// The first cell of [from, to) that is not zero, or `to`. A polygon's inside rows are mostly
// zeros between its two edges: four cells are looked at in one compare.
int NextNonZero(const float* line, int from, int to) {
  int x = from;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  for (; x + 4 <= to; x += 4) {
    const int zeros = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(line + x), zero));
    if (zeros != 0xF) return x + __builtin_ctz(~zeros & 0xF);
  }
#endif
  while (x < to && line[x] == 0.0f) ++x;
  return x;
}

bool Finite(PointF p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void Canvas::Target(const PixelView& view) {
  view_ = view;
  if (!view_.pixels || view_.width <= 0 || view_.height <= 0 || view_.stride < view_.width) {
    view_ = {};
  }
  cx0_ = cy0_ = 0;
  cx1_ = view_.width;
  cy1_ = view_.height;
}

void Canvas::SetClip(int x, int y, int w, int h) {
  cx0_ = std::clamp(x, 0, view_.width);
  cy0_ = std::clamp(y, 0, view_.height);
  cx1_ = std::clamp(x + std::max(0, w), cx0_, view_.width);
  cy1_ = std::clamp(y + std::max(0, h), cy0_, view_.height);
}

void Canvas::SetCovers(const Cover* covers, int n) {
  coverCount_ = std::clamp(n, 0, kMaxCovers);
  if (coverCount_ > 0) std::copy(covers, covers + coverCount_, covers_);
  hiding_ = 0;
}

void Canvas::FindCovers(int x0, int y0, int x1, int y1) {
  hiding_ = 0;
  for (int i = 0; i < coverCount_; ++i) {
    const Cover& c = covers_[i];
    if (c.order > order_ && c.x0 < x1 && c.x1 > x0 && c.y0 < y1 && c.y1 > y0) {
      hidingCovers_[hiding_++] = c;
    }
  }
}

void Canvas::SetTileCovers(const int32_t* last, int tilesX, int tilesY) {
  const bool fits = last && tilesX == (view_.width + kTile - 1) >> kTileShift &&
                    tilesY == (view_.height + kTile - 1) >> kTileShift;
  tileLast_ = fits ? last : nullptr;
  tilesX_ = fits ? tilesX : 0;
  tilesY_ = fits ? tilesY : 0;
}

bool Canvas::AllHidden(int x0, int y0, int x1, int y1) const {
  if (!tileLast_ || x0 >= x1 || y0 >= y1) return false;
  const int tx0 = x0 >> kTileShift, tx1 = (x1 - 1) >> kTileShift;
  const int ty0 = y0 >> kTileShift, ty1 = (y1 - 1) >> kTileShift;
  for (int ty = ty0; ty <= ty1; ++ty) {
    const int32_t* row = tileLast_ + ty * tilesX_;
    for (int tx = tx0; tx <= tx1; ++tx) {
      if (row[tx] <= order_) return false;
    }
  }
  return true;
}

void Canvas::TiledRun(uint32_t* row, int y, int x0, int x1, uint32_t rgb, uint32_t alpha) {
  const int32_t* tiles = tileLast_ + (y >> kTileShift) * tilesX_;
  const int t0 = x0 >> kTileShift, t1 = (x1 - 1) >> kTileShift;
  int32_t top = tiles[t0];
  for (int t = t0 + 1; t <= t1; ++t) top = std::max(top, tiles[t]);
  if (top <= order_) {  // nothing of it hidden, as mostly
    Run(row + x0, x1 - x0, rgb, alpha);
    return;
  }
  int at = x0;
  while (at < x1) {
    const int tileEnd = std::min(x1, ((at >> kTileShift) + 1) << kTileShift);
    if (tiles[at >> kTileShift] > order_) {
      at = tileEnd;
      continue;
    }
    // A run of tiles that stay seen, drawn in one go.
    int end = tileEnd;
    while (end < x1 && tiles[end >> kTileShift] <= order_) {
      end = std::min(x1, ((end >> kTileShift) + 1) << kTileShift);
    }
    Run(row + at, end - at, rgb, alpha);
    at = end;
  }
}

void Canvas::Run(uint32_t* p, int n, uint32_t rgb, uint32_t alpha) {
  if (alpha >= 256) {
    std::fill_n(p, n, rgb);
    return;
  }
  const uint32_t rb = (rgb & 0xFF00FFu) * alpha, g = (rgb & 0x00FF00u) * alpha;
  const uint32_t inverse = 256 - alpha;
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, every channel in a 16-bit lane: dst * (256 - a) + src * a stays under
  // 2^16, so the lanes' low-half products are exact and the result is the one-pixel blend's.
  if (n >= 4) {
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF), green = _mm_set1_epi32(0x0000FF00);
    const __m128i inv = _mm_set1_epi16(static_cast<int16_t>(inverse));
    const __m128i srcRb = _mm_set1_epi32(static_cast<int32_t>(rb));
    const __m128i srcG = _mm_set1_epi32(static_cast<int32_t>(g >> 8));
    for (; i + 4 <= n; i += 4) {
      __m128i* at = reinterpret_cast<__m128i*>(p + i);
      const __m128i d = _mm_loadu_si128(at);
      const __m128i outRb =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), inv), srcRb), 8);
      const __m128i outG = _mm_and_si128(
          _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 8), lowBytes), inv), srcG),
          green);
      _mm_storeu_si128(at, _mm_or_si128(outRb, outG));
    }
  }
#endif
  for (; i < n; ++i) p[i] = Blend(p[i], rb, g, inverse);
}

void Canvas::Span(int y, int x0, int x1, uint32_t rgb, uint32_t alpha) {
  if (alpha == 0 || x1 <= x0) return;
  uint32_t* row = view_.pixels + static_cast<size_t>(y) * static_cast<size_t>(view_.stride);
  // Short runs are drawn whole: looking for covers would cost more than it saves.
  constexpr int kLongRun = 48;
  if (hiding_ == 0 || x1 - x0 < kLongRun) {
    if (tileLast_) {
      TiledRun(row, y, x0, x1, rgb, alpha);
    } else {
      Run(row + x0, x1 - x0, rgb, alpha);
    }
    return;
  }
  struct Hidden {
    int x0, x1;
  } hidden[kMaxCovers];
  int n = 0;
  for (int i = 0; i < hiding_; ++i) {
    const Cover& c = hidingCovers_[i];
    if (y >= c.y0 && y < c.y1 && c.x0 < x1 && c.x1 > x0) hidden[n++] = {c.x0, c.x1};
  }
  std::sort(hidden, hidden + n, [](const Hidden& a, const Hidden& b) { return a.x0 < b.x0; });
  int at = x0;
  for (int i = 0; i < n && at < x1; ++i) {
    if (hidden[i].x0 > at) Run(row + at, std::min(hidden[i].x0, x1) - at, rgb, alpha);
    at = std::max(at, hidden[i].x1);
  }
  if (at < x1) Run(row + at, x1 - at, rgb, alpha);
}

void Canvas::CoverPixel(int x, int y, uint32_t rgb, uint32_t alpha) {
  if (alpha == 0 || TileHidden(x, y)) return;
  uint32_t& p = view_.pixels[static_cast<size_t>(y) * static_cast<size_t>(view_.stride) +
                             static_cast<size_t>(x)];
  p = alpha >= 256 ? rgb
                   : Blend(p, (rgb & 0xFF00FFu) * alpha, (rgb & 0x00FF00u) * alpha, 256 - alpha);
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba8 c) {
  const int x0 = std::max(x, cx0_), y0 = std::max(y, cy0_);
  const int x1 = std::min(x + std::max(0, w), cx1_), y1 = std::min(y + std::max(0, h), cy1_);
  const uint32_t rgb = Rgb(c), alpha = Alpha256(c.a);
  FindCovers(x0, y0, x1, y1);
  for (int row = y0; row < y1; ++row) Span(row, x0, x1, rgb, alpha);
}

// Each row is split by the box's distance field: a middle part at one coverage (whole inside, or
// the same fraction along a straight top or bottom edge), and the few pixels on either side where
// the edge passes, each covered by half a pixel's width of ramp around the outline.
void Canvas::FillRoundedBox(PointF center, PointF half, float radius, Rgba8 col) {
  if (col.a == 0 || !Finite(center) || !Finite(half)) return;
  const float hx = half.x, hy = half.y;
  if (!(hx > 0 && hy > 0)) return;
  const float r = radius > 0 ? std::min(radius, std::min(hx, hy)) : 0.0f;
  const uint32_t rgb = Rgb(col), alpha = Alpha256(col.a);
  const int y0 = FloorIn(center.y - hy, cy0_, cy1_), y1 = CeilIn(center.y + hy, cy0_, cy1_);
  const int x0 = FloorIn(center.x - hx, cx0_, cx1_), x1 = CeilIn(center.x + hx, cx0_, cx1_);
  if (x0 >= x1 || y0 >= y1 || AllHidden(x0, y0, x1, y1)) return;
  FindCovers(x0, y0, x1, y1);
  const float innerX = hx - r;  // half width of the straight top and bottom
  // A row's layout: edge pixels [o0, i0) and [i1, o1) around the part [i0, i1) at `coverage`.
  struct Row {
    int o0, i0, i1, o1;
    float coverage;
  };
  // `qy`: how far the row's centre lies beyond the straight sides' ends (negative inside).
  auto layout = [&](float qy, Row& row) {
    const float middle = qy - r;  // the distance in the middle part of this row
    if (middle >= 0.5f) return false;
    row.coverage = std::min(1.0f, 0.5f - middle);
    float full;  // half width of the part at `coverage`
    if (row.coverage >= 1.0f) {
      full = qy > 0 ? innerX + std::sqrt(std::max(0.0f, (r - 0.5f) * (r - 0.5f) - qy * qy))
                    : hx - 0.5f;
    } else {
      full = innerX + std::min(qy, 0.0f);
    }
    const float outer =
        qy > 0 ? innerX + std::sqrt(std::max(0.0f, (r + 0.5f) * (r + 0.5f) - qy * qy)) : hx + 0.5f;
    // Pixel x is covered by [x, x + 1); its centre is x + 0.5.
    row.o0 = std::max(cx0_, FloorIn(center.x - outer - 0.5f, cx0_ - 1, cx1_) + 1);
    row.o1 = CeilIn(center.x + outer - 0.5f, cx0_, cx1_);
    row.i0 = CeilIn(center.x - full - 0.5f, cx0_, cx1_);
    row.i1 = FloorIn(center.x + full - 0.5f, cx0_ - 1, cx1_ - 1) + 1;
    if (full < 0 || row.i1 <= row.i0) row.i0 = row.i1 = std::clamp(row.o0, cx0_, cx1_);
    row.i1 = std::max(row.i1, row.o0);
    return true;
  };
  auto edgeAlpha = [&](int x, float qy) {
    const float qx = std::fabs(static_cast<float>(x) + 0.5f - center.x) - innerX;
    float d;
    if (qy <= 0) {
      d = std::max(qx, qy) - r;  // beside the straight sides
    } else if (qx <= 0) {
      d = qy - r;
    } else {
      d = std::sqrt(qx * qx + qy * qy) - r;
    }
    return Scale(alpha, 0.5f - d);
  };
  auto rowAt = [&](int y) { return std::fabs(static_cast<float>(y) + 0.5f - center.y) - (hy - r); };
  auto drawRows = [&](int from, int to) {
    Row row;
    for (int y = from; y < to; ++y) {
      const float qy = rowAt(y);
      if (!layout(qy, row) || RowHidden(y, row.o0, row.o1)) continue;
      for (int x = row.o0; x < row.i0; ++x) CoverPixel(x, y, rgb, edgeAlpha(x, qy));
      Span(y, row.i0, row.i1, rgb, Scale(alpha, row.coverage));
      for (int x = row.i1; x < row.o1; ++x) CoverPixel(x, y, rgb, edgeAlpha(x, qy));
    }
  };
  // The rows between the corners all look alike (their edge pixels only see the sides): laid
  // out once. A tall lane or panel is mostly such rows.
  const float band = hy - r - 0.5f;  // rows whose centre lies within this of the centre
  int b0 = y1, b1 = y1;
  if (band >= 0) {
    b0 = std::clamp(CeilIn(center.y - band - 0.5f, y0, y1), y0, y1);
    b1 = std::clamp(FloorIn(center.y + band - 0.5f, y0 - 1, y1 - 1) + 1, b0, y1);
  }
  constexpr int kMaxBandEdge = 4;
  Row row;
  if (b1 > b0 && layout(-0.5f, row) && row.i0 - row.o0 <= kMaxBandEdge &&
      row.o1 - row.i1 <= kMaxBandEdge) {
    uint32_t left[kMaxBandEdge], right[kMaxBandEdge];
    for (int x = row.o0; x < row.i0; ++x) left[x - row.o0] = edgeAlpha(x, -0.5f);
    for (int x = row.i1; x < row.o1; ++x) right[x - row.i1] = edgeAlpha(x, -0.5f);
    const uint32_t inner = Scale(alpha, row.coverage);
    drawRows(y0, b0);
    for (int y = b0; y < b1; ++y) {
      if (RowHidden(y, row.o0, row.o1)) continue;
      for (int x = row.o0; x < row.i0; ++x) CoverPixel(x, y, rgb, left[x - row.o0]);
      Span(y, row.i0, row.i1, rgb, inner);
      for (int x = row.i1; x < row.o1; ++x) CoverPixel(x, y, rgb, right[x - row.i1]);
    }
    drawRows(b1, y1);
  } else {
    drawRows(y0, y1);
  }
}

// The signed-area accumulation of a polygon's edges, as font rasterisers do it: each edge adds
// the area it covers to the left of itself in every pixel it crosses, and a running sum along a
// row then gives each pixel its exact coverage.
void Canvas::AccumulateLine(PointF p0, PointF p1, int w, int h) {
  if (p0.y == p1.y) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  const float fw = static_cast<float>(w);
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x;
  int yFirst = 0;
  if (p0.y < 0) {
    x -= p0.y * dxdy;
  } else {
    yFirst = FloorIn(p0.y, 0, h);
  }
  const int yEnd = CeilIn(p1.y, 0, h);
  const size_t stride = static_cast<size_t>(w) + 2;
  for (int y = yFirst; y < yEnd; ++y) {
    float* line = acc_.data() + static_cast<size_t>(y) * stride;
    RowSpan& touched = touched_[static_cast<size_t>(y)];
    const float dy =
        std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
    const float next = x + dxdy * dy;
    const float d = dy * dir;
    // Rounding may carry a point a hair outside the bounds: keep every index inside them.
    const float xa = std::clamp(x, 0.0f, fw), xb = std::clamp(next, 0.0f, fw);
    const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const float x0floor = std::floor(x0), x1ceil = std::ceil(x1);
    const int x0i = static_cast<int>(x0floor), x1i = static_cast<int>(x1ceil);
    if (x1i <= x0i + 1) {
      const float mid = 0.5f * (xa + xb) - x0floor;
      line[x0i] += d - d * mid;
      line[x0i + 1] += d * mid;
      touched.lo = std::min(touched.lo, x0i);
      touched.hi = std::max(touched.hi, x0i + 1);
    } else {
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - x0floor;
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = x1 - x1ceil + 1;
      const float am = 0.5f * s * x1f * x1f;
      line[x0i] += d * a0;
      if (x1i == x0i + 2) {
        line[x0i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        line[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) line[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        line[x1i - 1] += d * (1 - a2 - am);
      }
      line[x1i] += d * am;
      touched.lo = std::min(touched.lo, x0i);
      touched.hi = std::max(touched.hi, x1i);
    }
    x = next;
  }
}

void Canvas::FillPolygon(const PointF* pts, int n, Rgba8 col) {
  if (n < 3 || col.a == 0 || !view_.pixels) return;
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (int i = 0; i < n; ++i) {
    if (!Finite(pts[i])) return;
    minX = std::min(minX, pts[i].x), maxX = std::max(maxX, pts[i].x);
    minY = std::min(minY, pts[i].y), maxY = std::max(maxY, pts[i].y);
  }
  const int bx0 = FloorIn(minX, cx0_, cx1_), bx1 = CeilIn(maxX, cx0_, cx1_);
  int by0 = FloorIn(minY, cy0_, cy1_), by1 = CeilIn(maxY, cy0_, cy1_);
  if (bx0 >= bx1 || by0 >= by1 || AllHidden(bx0, by0, bx1, by1)) return;
  // Rows hidden whole at the top and the bottom are left out of the sums: each row's coverage
  // comes from the edges that cross it alone.
  while (by0 < by1 && RowHidden(by0, bx0, bx1)) ++by0;
  while (by1 > by0 && RowHidden(by1 - 1, bx0, bx1)) --by1;
  if (by0 >= by1) return;
  const int w = bx1 - bx0, h = by1 - by0;
  const size_t stride = static_cast<size_t>(w) + 2;
  // The accumulator is all zeros between polygons: each row is cleared after use, over the
  // pixels its edges touched only.
  if (acc_.size() < stride * static_cast<size_t>(h)) acc_.resize(stride * static_cast<size_t>(h));
  touched_.assign(static_cast<size_t>(h), RowSpan{});
  const float fw = static_cast<float>(w);
  const float ox = static_cast<float>(bx0), oy = static_cast<float>(by0);
  // Far-off points are brought within ten million pixels, where the cuts below stay exact.
  constexpr float kFar = 1e7f;
  auto local = [&](PointF p) {
    return PointF{std::clamp(p.x, -kFar, kFar) - ox, std::clamp(p.y, -kFar, kFar) - oy};
  };
  for (int i = 0; i < n; ++i) {
    const PointF a = local(pts[i]), b = local(pts[(i + 1) % n]);
    // What lies left of the bounds covers the whole row, as if it ran down the left side; what
    // lies right of them covers nothing inside. So an edge is cut where it leaves the bounds and
    // its outer parts are laid along the side.
    auto cross = [&](float x) {
      const double t = (static_cast<double>(x) - a.x) / (static_cast<double>(b.x) - a.x);
      return PointF{x, static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * t)};
    };
    const bool atLeft = (a.x < 0) != (b.x < 0), atRight = (a.x > fw) != (b.x > fw);
    PointF piece[4];
    int k = 0;
    piece[k++] = {std::clamp(a.x, 0.0f, fw), a.y};
    if (a.x <= b.x) {
      if (atLeft) piece[k++] = cross(0);
      if (atRight) piece[k++] = cross(fw);
    } else {
      if (atRight) piece[k++] = cross(fw);
      if (atLeft) piece[k++] = cross(0);
    }
    piece[k++] = {std::clamp(b.x, 0.0f, fw), b.y};
    for (int j = 0; j + 1 < k; ++j) AccumulateLine(piece[j], piece[j + 1], w, h);
  }
  const uint32_t rgb = Rgb(col), alpha = Alpha256(col.a);
  FindCovers(bx0, by0, bx1, by1);
  for (int row = 0; row < h; ++row) {
    const RowSpan touched = touched_[static_cast<size_t>(row)];
    if (touched.hi < touched.lo) continue;  // no edge crosses it: nothing covered
    float* line = acc_.data() + static_cast<size_t>(row) * stride;
    if (!RowHidden(by0 + row, bx0, bx1)) {
      // Left of the first edge the sum is zero; right of the last it stays what it is.
      const int last = std::min(touched.hi, w - 1);
      float sum = 0;
      int x = touched.lo;
      while (x < w) {
        sum += line[x];
        // Where no edge passes, the coverage stays: the whole run is one span.
        int end = NextNonZero(line, x + 1, last + 1);
        if (end > last) end = w;
        Span(by0 + row, bx0 + x, bx0 + end, rgb, Scale(alpha, std::fabs(sum)));
        x = end;
      }
    }
    std::fill(line + touched.lo, line + touched.hi + 1, 0.0f);
  }
}

void Canvas::FillMask(const uint8_t* mask, int w, int h, int stride, int x, int y, Rgba8 c) {
  if (!mask || c.a == 0 || w <= 0 || h <= 0) return;
  const int x0 = std::max(x, cx0_), y0 = std::max(y, cy0_);
  const int x1 = std::min(x + w, cx1_), y1 = std::min(y + h, cy1_);
  if (AllHidden(x0, y0, x1, y1)) return;
  const uint32_t rgb = Rgb(c), alpha = Alpha256(c.a);
  const uint32_t rb = rgb & 0xFF00FFu, g = rgb & 0x00FF00u;
  for (int row = y0; row < y1; ++row) {
    const uint8_t* m = mask + static_cast<size_t>(row - y) * static_cast<size_t>(stride);
    uint32_t* p = view_.pixels + static_cast<size_t>(row) * static_cast<size_t>(view_.stride);
    for (int col = x0; col < x1; ++col) {
      const uint32_t cover = m[col - x];
      if (cover == 0) continue;
      const uint32_t a = (alpha * (cover + (cover >> 7)) + 128) >> 8;
      p[col] = a >= 256 ? rgb : Blend(p[col], rb * a, g * a, 256 - a);
    }
  }
}

}  // namespace platform::raster
