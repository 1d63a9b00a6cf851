/*
 * Paints a draw list into an RGBA image on the CPU and encodes such an image as a PNG. Rasterize
 * takes the commands in order, gets a pixel range from BoundsOf, tests sample points with Inside
 * and blends the covered share over what is already there; text is skipped. The list has y up
 * while image rows run from the top, and Rasterize does that conversion. EncodePng then builds the
 * file from chunks, storing the pixels uncompressed. The helpers share no state except a checksum
 * table built on first use.
 */
#include "platform/web/raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::web {

namespace {

constexpr int kSamples = 4;  // per axis

// Nonzero winding, as a canvas fills a path.
bool InsidePolygon(const Vec2* pts, uint32_t n, float x, float y) {
  int winding = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    // Positive when the point lies left of the edge from a to b. In the square (0,0), (2,0),
    // (2,2), (0,2), the point (1,1) is left of the rising right edge, which adds 1; the falling
    // left edge adds nothing, so the winding is 1.
    const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    // One end is tested inclusively and the other strictly, so a vertex exactly at the sample's
    // height is not counted for both its edges, and horizontal edges count for nothing.
    if (a.y <= y) {
      if (b.y > y && cross > 0) ++winding;
    } else if (b.y <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

bool InsideRoundedBox(const DrawCommand& c, float x, float y) {
  // The radius cannot exceed the shorter half side, or the corner arcs would overlap.
  const float r = std::max(0.0f, std::min({c.radius, c.half.x, c.half.y}));
  const float qx = std::fabs(x - c.center.x) - (c.half.x - r);
  const float qy = std::fabs(y - c.center.y) - (c.half.y - r);
  // Outside the corner squares the straight sides decide; inside them the arc does. With half 10 x
  // 10 and radius 4, (9,0) is inside, while (9,9) gives 3² + 3² = 18 > 16 and is outside.
  if (qx <= 0 || qy <= 0) return qx <= r && qy <= r;
  return qx * qx + qy * qy <= r * r;
}

struct Bounds {
  float x0, y0, x1, y1;
};

Bounds BoundsOf(const DrawList& list, const DrawCommand& c) {
  switch (c.kind) {
    case DrawKind::Polygon: {
      // Starts inverted, so the first point replaces all four sides.
      Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
      for (uint32_t i = 0; i < c.count; ++i) {
        const Vec2 p = list.Points()[c.first + i];
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
      }
      return b;
    }
    case DrawKind::Circle:
      return {c.center.x - c.radius, c.center.y - c.radius, c.center.x + c.radius,
              c.center.y + c.radius};
    case DrawKind::RoundedBox:
      return {c.center.x - c.half.x, c.center.y - c.half.y, c.center.x + c.half.x,
              c.center.y + c.half.y};
    case DrawKind::Text:
      break;
  }
  // An inverted box: its last column and row come before the first, so a loop over it does
  // nothing.
  return {0, 0, -1, -1};
}

bool Inside(const DrawList& list, const DrawCommand& c, float x, float y) {
  switch (c.kind) {
    case DrawKind::Polygon:
      // Fewer than three points enclose no area.
      return c.count >= 3 && InsidePolygon(list.Points().data() + c.first, c.count, x, y);
    case DrawKind::Circle: {
      const float dx = x - c.center.x, dy = y - c.center.y;
      return dx * dx + dy * dy <= c.radius * c.radius;
    }
    case DrawKind::RoundedBox:
      return InsideRoundedBox(c, x, y);
    case DrawKind::Text:
      return false;
  }
  return false;
}

float Clamp01(float v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

// The table for the reflected CRC-32 that PNG uses: entry n is byte n after eight single-bit
// steps, which lets Crc take a byte at a time.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Crc(const std::string& bytes, size_t from) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    c = CrcTable()[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG and the zlib checksum need: 0x01020304 is written 01 02 03
// 04.
void Put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Noted after the length is written: the checksum covers the type and data but not the length,
  // and the length counts the data alone.
  const size_t start = out.size();
  out += type;
  out += data;
  Put32(out, Crc(out, start));
}

}  // namespace

RasterImage Rasterize(const DrawList& list, int width, int height) {
  RasterImage image;
  image.width = std::max(0, width);
  image.height = std::max(0, height);
  // Premultiplied colour while painting.
  std::vector<std::array<float, 4>> px(static_cast<size_t>(image.width) * image.height,
                                       std::array<float, 4>{0, 0, 0, 0});
  for (const DrawCommand& c : list.Commands()) {
    if (c.kind == DrawKind::Text) continue;
    const Bounds b = BoundsOf(list, c);
    const int col0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int col1 = std::min(image.width - 1, static_cast<int>(std::ceil(b.x1)));
    // Row r covers y from height - r - 1 to height - r.
    const int row0 = std::max(0, static_cast<int>(std::floor(image.height - b.y1)));
    // For height 100, a shape from y 10 to 20 gives rows 80 to 90. Rounding outward may add an
    // empty row or column, which the samples then reject. A shape off the image leaves an empty
    // range.
    const int row1 = std::min(image.height - 1, static_cast<int>(std::ceil(image.height - b.y0)));
    const float alpha = Clamp01(c.color.a);
    for (int row = row0; row <= row1; ++row) {
      for (int col = col0; col <= col1; ++col) {
        int hits = 0;
        for (int j = 0; j < kSamples; ++j) {
          // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, counted down from the row's top
          // edge.
          const float y = static_cast<float>(image.height - row) - (j + 0.5f) / kSamples;
          for (int i = 0; i < kSamples; ++i) {
            const float x = static_cast<float>(col) + (i + 0.5f) / kSamples;
            hits += Inside(list, c, x, y) ? 1 : 0;
          }
        }
        if (hits == 0) continue;
        // Coverage scales alpha, which smooths edges: 8 of 16 hits at alpha 0.5 give 0.25.
        const float a = alpha * static_cast<float>(hits) / (kSamples * kSamples);
        auto& p = px[static_cast<size_t>(row) * image.width + col];
        p[0] = Clamp01(c.color.r) * a + p[0] * (1 - a);
        p[1] = Clamp01(c.color.g) * a + p[1] * (1 - a);
        p[2] = Clamp01(c.color.b) * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
      }
    }
  }
  image.rgba.resize(px.size() * 4);
  for (size_t k = 0; k < px.size(); ++k) {
    const float a = px[k][3];
    for (int ch = 0; ch < 3; ++ch) {
      // PNG wants colour not multiplied by alpha. Premultiplied 0.25 at alpha 0.25 returns to 1
      // and is stored as 255, with alpha 64; untouched pixels stay 0 without a division by zero.
      const float straight = a > 0 ? px[k][static_cast<size_t>(ch)] / a : 0;
      image.rgba[k * 4 + static_cast<size_t>(ch)] =
          static_cast<uint8_t>(std::lround(Clamp01(straight) * 255));
    }
    image.rgba[k * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
  }
  return image;
}

std::string EncodePng(const RasterImage& image) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  // The explicit length keeps the zero bytes, which would otherwise end the string early.
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);

  // The rows, each behind its filter byte (0: none), in stored deflate blocks.
  std::string raw;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  raw.reserve((stride + 1) * image.height);
  for (int row = 0; row < image.height; ++row) {
    raw += '\0';
    // Relies on rgba holding width * height * 4 bytes, as Rasterize leaves it.
    raw.append(reinterpret_cast<const char*>(image.rgba.data()) + row * stride, stride);
  }
  std::string z("\x78\x01", 2);
  size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 70000 go out as 65535 and 4465, the second marked
  // last. The loop runs at least once because even empty data needs a final block.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    // The length goes low byte first, then its complement: 4465 (0x1171) is written 71 11 8E EE.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32, which closes the zlib stream, runs over the raw rows without the block headers.
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char ch : raw) {
    s1 = (s1 + ch) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  Put32(z, (s2 << 16) | s1);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

}  // namespace platform::web
