/*
 * Rasterize turns a draw list into straight-alpha bytes, and EncodePng wraps such an image as a
 * PNG, so the usual path is one call after the other. For each command the painter takes the
 * pixels to visit from BoundsOf, asks Inside about each sample point, and blends the covered share
 * into a float buffer. The encoder lays out the rows, packs them with Deflate, and lets Chunk add
 * the length and checksum around each piece. Nothing changes between calls once the CRC table has
 * been built.
 */
#pragma once
// A small software painter for the draw list, used at build time to turn art's app icon into the
// web app's PNG icons (a page's manifest needs real image files).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace platform::web {

struct RasterImage {
  int width = 0, height = 0;
  // Holds width * height * 4 bytes; EncodePng relies on that size when it copies rows.
  std::vector<uint8_t> rgba;  // rows from the top, straight (not premultiplied) alpha
};

namespace raster_detail {

inline constexpr int kSamples = 4;  // per axis

// Nonzero winding, as a canvas fills a path.
inline bool InsidePolygon(const Vec2* pts, uint32_t n, float x, float y) {
  // Counts the edges to the right of the point: +1 going up, -1 going down. Each edge includes its
  // lower end but not its upper one, so a vertex exactly at y is not counted twice. In the square
  // (0,0) (4,0) (4,4) (0,4), the point (1,1) meets only the right edge, whose cross is 12, so
  // winding is 1.
  int winding = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    if (a.y <= y) {
      if (b.y > y && cross > 0) ++winding;
    } else if (b.y <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

inline bool InsideRoundedBox(const DrawCommand& c, float x, float y) {
  const float r = std::max(0.0f, std::min({c.radius, c.half.x, c.half.y}));
  // qx and qy measure how far the point lies past the corner circle's centre. With half 10 x 6 and
  // radius 2, an offset of (9,5) gives (1,1), and 2 <= 4 is inside; (10,6) gives (2,2), and 8 > 4
  // is outside.
  const float qx = std::fabs(x - c.center.x) - (c.half.x - r);
  const float qy = std::fabs(y - c.center.y) - (c.half.y - r);
  if (qx <= 0 || qy <= 0) return qx <= r && qy <= r;
  return qx * qx + qy * qy <= r * r;
}

struct Bounds {
  float x0, y0, x1, y1;
};

inline Bounds BoundsOf(const DrawList& list, const DrawCommand& c) {
  switch (c.kind) {
    case DrawKind::Polygon: {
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
  // An inside-out box means nothing to paint: a col1 of -1 would leave the column loop in
  // Rasterize empty.
  return {0, 0, -1, -1};
}

inline bool Inside(const DrawList& list, const DrawCommand& c, float x, float y) {
  switch (c.kind) {
    case DrawKind::Polygon:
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

inline float Clamp01(float v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

inline const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Eight steps, lowest bit first, with the bit-reversed CRC-32 polynomial, so that Crc needs
      // one lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

inline uint32_t Crc(const std::string& bytes, size_t from) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    c = CrcTable()[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG wants its numbers and zlib its checksum: 258 becomes 0, 0, 1, 2.
inline void Put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

inline void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const size_t start = out.size();
  out += type;
  out += data;
  Put32(out, Crc(out, start));
}

// Bits of a deflate stream, the first bit in the lowest place of each byte.
class BitWriter {
 public:
  // Keeps a reference, so the string must outlive the writer.
  explicit BitWriter(std::string& out) : out_(out) {}
  // Lowest bit first: Bits(1, 2) writes 1, then 0. A count of 0 writes nothing, which Match needs
  // for codes without extra bits.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // Huffman codes go in from their highest bit.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Fills the rest of a partial byte with zero bits. Called from outside, it belongs only at the
  // end of the stream, since padding in the middle would be read as codes.
  void Flush() {
    if (used_ > 0) out_ += static_cast<char>(byte_);
    byte_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t b) {
    byte_ |= static_cast<uint8_t>(b << used_);
    if (++used_ == 8) Flush();
  }
  std::string& out_;
  uint8_t byte_ = 0;
  int used_ = 0;
};

// The fixed code table of deflate, for bytes as well as the end mark 256 and the length symbols
// from 257. For example, 65 becomes 0x71 in 8 bits and 200 becomes 0x1C8 in 9.
inline void Literal(BitWriter& w, uint32_t v) {
  if (v < 144)
    w.Code(0x30 + v, 8);
  else if (v < 256)
    w.Code(0x190 + v - 144, 9);
  else if (v < 280)
    w.Code(v - 256, 7);
  else
    w.Code(0xC0 + v - 280, 8);
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below those the searches would run off
// the front of the tables. Length 20 takes base 19, symbol 269, and extra value 1 in 2 bits;
// distance 100 takes code 13, base 97, and extra value 3 in 5 bits.
inline void Match(BitWriter& w, uint32_t length, uint32_t distance) {
  static constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr uint16_t kDistBase[30] = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  // Searching from the top gives 258 its own symbol without extra bits, rather than 227 plus 31.
  int l = 28;
  while (kLenBase[l] > length) --l;
  Literal(w, 257 + static_cast<uint32_t>(l));
  w.Bits(length - kLenBase[l], kLenExtra[l]);
  int d = 29;
  while (kDistBase[d] > distance) --d;
  w.Code(static_cast<uint32_t>(d), 5);
  w.Bits(distance - kDistBase[d], kDistExtra[d]);
}

// One deflate block with the fixed codes and greedy matches from a hash chain: icons are large
// flat areas, which this packs well enough.
inline std::string Deflate(const std::string& data) {
  constexpr size_t kWindow = 32768, kMaxLength = 258, kChain = 48;
  constexpr uint32_t kHashSize = 1u << 15;
  std::string out;
  BitWriter w(out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  // head has the newest position for each hash and prev links a position to the one before it with
  // the same hash; -1 ends a chain.
  std::vector<int64_t> head(kHashSize, -1), prev(data.size(), -1);
  auto hash = [&](size_t i) {
    // Reads three bytes, so i + 2 must be inside the data; both users check this first. The shift
    // by 17 leaves 15 bits, matching kHashSize.
    const uint32_t v = static_cast<uint8_t>(data[i]) | static_cast<uint8_t>(data[i + 1]) << 8 |
                       static_cast<uint32_t>(static_cast<uint8_t>(data[i + 2])) << 16;
    return (v * 2654435761u) >> 17;
  };
  auto insert = [&](size_t i) {
    if (i + 2 >= data.size()) return;
    const uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  size_t i = 0;
  while (i < data.size()) {
    size_t bestLength = 0, bestDistance = 0;
    if (i + 2 < data.size()) {
      int64_t candidate = head[hash(i)];
      for (size_t tries = 0; candidate >= 0 && tries < kChain; ++tries) {
        const size_t c = static_cast<size_t>(candidate);
        // Chains run from newest to oldest, so every later candidate would be farther still.
        if (i - c > kWindow) break;
        const size_t limit = std::min(kMaxLength, data.size() - i);
        // Different bytes can share a hash, hence the full comparison. The match may run past i
        // into itself: "aaaaa" becomes one literal and a match of length 4 at distance 1.
        size_t n = 0;
        while (n < limit && data[c + n] == data[i + n]) ++n;
        // Strictly longer, so among equal matches the nearest wins, which never needs more
        // distance bits.
        if (n > bestLength) {
          bestLength = n;
          bestDistance = i - c;
          if (n == limit) break;
        }
        candidate = prev[c];
      }
    }
    if (bestLength >= 3) {
      Match(w, static_cast<uint32_t>(bestLength), static_cast<uint32_t>(bestDistance));
      // Positions inside the match are entered too, so that later matches can start there.
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      Literal(w, static_cast<uint8_t>(data[i]));
      insert(i);
      ++i;
    }
  }
  Literal(w, 256);  // end of block
  w.Flush();
  return out;
}

}  // namespace raster_detail

// Paints polygons, circles and rounded boxes in order over a transparent image, with 4 x 4
// samples a pixel. Text runs are left out: an icon has no words. Points are pixels, origin bottom
// left, as in the draw list.
inline RasterImage Rasterize(const DrawList& list, int width, int height) {
  using namespace raster_detail;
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
    // Rows count down from the top while y goes up, so y0 gives the last row. At height 100, y
    // from 20 to 30 visits rows 70 to 80; rounding outward only adds pixels without hits.
    const int row1 = std::min(image.height - 1, static_cast<int>(std::ceil(image.height - b.y0)));
    const float alpha = Clamp01(c.color.a);
    for (int row = row0; row <= row1; ++row) {
      for (int col = col0; col <= col1; ++col) {
        int hits = 0;
        for (int j = 0; j < kSamples; ++j) {
          // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and 0.875.
          const float y = static_cast<float>(image.height - row) - (j + 0.5f) / kSamples;
          for (int i = 0; i < kSamples; ++i) {
            const float x = static_cast<float>(col) + (i + 0.5f) / kSamples;
            hits += Inside(list, c, x, y) ? 1 : 0;
          }
        }
        if (hits == 0) continue;
        const float a = alpha * static_cast<float>(hits) / (kSamples * kSamples);
        auto& p = px[static_cast<size_t>(row) * image.width + col];
        // Source-over blending: a is opacity times coverage, so alpha 0.5 with 8 of 16 hits adds a
        // quarter of the colour and keeps three quarters of what was there.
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
      // Undoes the premultiplication; an untouched pixel has alpha 0 and stays black instead of
      // dividing by zero.
      const float straight = a > 0 ? px[k][static_cast<size_t>(ch)] / a : 0;
      image.rgba[k * 4 + static_cast<size_t>(ch)] =
          static_cast<uint8_t>(std::lround(Clamp01(straight) * 255));
    }
    image.rgba[k * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
  }
  return image;
}

// The image as a PNG file's bytes (8-bit RGBA).
inline std::string EncodePng(const RasterImage& image) {
  using namespace raster_detail;
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);

  // The rows, each behind its filter byte (0: none), in stored deflate blocks.
  std::string raw;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  raw.reserve((stride + 1) * image.height);
  for (int row = 0; row < image.height; ++row) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(image.rgba.data()) + row * stride, stride);
  }
  // The zlib header: deflate with a 32 KB window, the same reach as kWindow.
  std::string z("\x78\x01", 2);
  z += Deflate(raw);
  // Adler-32 of the unpacked rows, which zlib expects after the deflate data. Bytes are read as
  // unsigned so that values above 127 add rather than subtract, and the modulo keeps both sums
  // within 16 bits for packing.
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
