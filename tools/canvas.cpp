/*
 * Paints shapes into a row-major array of floating-point colours and turns the result into palette
 * indexes. Fill asks a shape function about 16 points in each pixel and mixes the paint in by the
 * share that hit, while Blend takes such shares from a map. Both mix with what is already there,
 * so the order of calls matters. ToPalette leaves the pixels as they are.
 */
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assets {
namespace {

constexpr int kSamples = 4;

double Clamp255(double v) { return std::clamp(v, 0.0, 255.0); }

// 4 x 4 ordered dither thresholds, centred on 0, in units of one sixteenth.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour PaletteColour(const ShellPalette& palette, int index) {
  const Rgb6& entry = palette.at(index);
  return {entry.r * 255.0 / 63.0, entry.g * 255.0 / 63.0, entry.b * 255.0 / 63.0};
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {}

Colour Canvas::At(int x, int y) const {
  // Coordinates outside the picture give the nearest edge pixel, where Set ignores them. PaintLake
  // needs this when a ripple reaches past a side.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::Set(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Canvas::Fill(const Box& bounds, const Shape& shape, const Paint& paint, double opacity) {
  // Clipping the box once lets the loops index without a check. A box wholly outside ends with a
  // low bound above its high one, and nothing is painted.
  const int x1 = std::max(bounds.x1, 0), y1 = std::max(bounds.y1, 0);
  const int x2 = std::min(bounds.x2, width_ - 1), y2 = std::min(bounds.y2, height_ - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++inside;
        }
      }
      if (inside == 0) continue;
      // Eight of 16 samples inside at opacity 0.8 give 0.8 * 8 / 16 = 0.4.
      const double share = opacity * inside / (kSamples * kSamples);
      Colour& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
      // The paint is asked once, at the pixel's centre, which on an edge pixel may lie outside the
      // shape, so a paint must cope with such points.
      pixel = Mix(pixel, paint(x + 0.5, y + 0.5), share);
    }
  }
}

void Canvas::Fill(const Box& bounds, const Shape& shape, Colour colour, double opacity) {
  Fill(
      bounds, shape, [colour](double, double) { return colour; }, opacity);
}

void Canvas::Blend(int left, int top, int mapWidth, int mapHeight, const std::vector<double>& coverage,
                   Colour colour, double opacity) {
  for (int y = 0; y < mapHeight; ++y) {
    for (int x = 0; x < mapWidth; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      const double share = opacity * coverage[static_cast<std::size_t>(y) * mapWidth + x];
      if (share <= 0) continue;
      Colour& pixel = pixels_[static_cast<std::size_t>(py) * width_ + px];
      pixel = Mix(pixel, colour, share);
    }
  }
}

IndexedImage Canvas::ToPalette(const ShellPalette& palette, bool dither) const {
  std::vector<Colour> entries;
  for (int i = 0; i < 256; ++i) entries.push_back(PaletteColour(palette, i));
  IndexedImage image(width_, height_, 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Colour c = pixels_[static_cast<std::size_t>(y) * width_ + x];
      // A palette colour painted flat stays itself, dithered or not.
      const auto exact = std::find_if(entries.begin(), entries.end(), [&](const Colour& e) {
        // The tolerance absorbs rounding from Mix. It is far below the step of 255 / 63, about
        // 4.05, between neighbouring component values, so it cannot take one colour for another.
        return std::abs(e.r - c.r) < 0.01 && std::abs(e.g - c.g) < 0.01 && std::abs(e.b - c.b) < 0.01;
      });
      if (exact != entries.end()) {
        image.pixels[static_cast<std::size_t>(y) * width_ + x] =
            static_cast<std::uint8_t>(exact - entries.begin());
        continue;
      }
      if (dither) {
        // Thresholds 0 to 15 become offsets of -6.56 to +6.56. All three components get the same
        // offset, which shifts the brightness and, short of the clamping, not the tint.
        const double offset = (kBayer[y % 4][x % 4] - 7.5) / 16.0 * 14.0;  // about one palette step
        c = {Clamp255(c.r + offset), Clamp255(c.g + offset), Clamp255(c.b + offset)};
      }
      int best = 0;
      double bestDistance = std::numeric_limits<double>::max();
      for (int i = 0; i < 256; ++i) {
        // Weighted as the eye weighs the three components.
        const double dr = c.r - entries[i].r, dg = c.g - entries[i].g, db = c.b - entries[i].b;
        const double distance = 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      image.pixels[static_cast<std::size_t>(y) * width_ + x] = static_cast<std::uint8_t>(best);
    }
  }
  return image;
}

Shape Rectangle(double x1, double y1, double x2, double y2) {
  return [=](double x, double y) { return x >= x1 && x < x2 && y >= y1 && y < y2; };
}

Shape RoundedRectangle(double x1, double y1, double x2, double y2, double radius) {
  return [=](double x, double y) {
    if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
    // (cx, cy) is the nearest point of the rectangle drawn in by the radius. Beside a straight
    // edge one difference is zero, so only the corners are really cut by the circle.
    const double cx = std::clamp(x, x1 + radius, x2 - radius);
    const double cy = std::clamp(y, y1 + radius, y2 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double x, double y) {
    bool inside = false;
    // j trails i and starts at the last point, which closes the outline. With no points the loop
    // does not run, so the wrapped value of j is never used.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // Counts the edges crossed to the right of the point. Comparing both ends with the same
      // strict test counts a shared corner once and skips level edges, so yj - yi is not zero in
      // the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

Shape Thick(double x1, double y1, double x2, double y2, double halfWidth) {
  return [=](double x, double y) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // t is the place along the line nearest to the point; clamping it to the ends makes them
    // round. A line of no length keeps t at 0 and gives a disc.
    const double t = length2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / length2, 0.0, 1.0) : 0.0;
    const double px = x1 + t * dx - x, py = y1 + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
  };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Subtract(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

}  // namespace assets
