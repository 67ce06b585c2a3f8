#pragma once
// A small painter for the drive's pictures: colours in floating-point RGB
// (0 to 255), shapes given as inside-tests and painted with their edges
// smoothed by 4 x 4 sampling, and the finished picture matched to the shell
// palette.

#include <functional>
#include <vector>

#include "tools/indexed_image.h"
#include "tools/shell_palette.h"

namespace assets {

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(const Colour& a, const Colour& b, double t);  // t = 0 gives a, 1 gives b
Colour PaletteColour(const ShellPalette& palette, int index);

// Tells whether a point (in pixel units, pixel (x, y) covering x to x + 1)
// lies inside a shape.
using Shape = std::function<bool(double x, double y)>;
// The colour of a shape at a point, for gradients.
using Paint = std::function<Colour(double x, double y)>;

struct Box {
  int x1, y1, x2, y2;  // inclusive pixel bounds of the work
};

class Canvas {
 public:
  Canvas(int width, int height, Colour background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour At(int x, int y) const;
  void Set(int x, int y, Colour colour);

  // Blends the paint over every pixel of the box by the share of its samples
  // that lie inside the shape, times opacity.
  void Fill(const Box& bounds, const Shape& shape, const Paint& paint, double opacity = 1.0);
  void Fill(const Box& bounds, const Shape& shape, Colour colour, double opacity = 1.0);

  // Blends a colour by a coverage map (values 0 to 1, row by row) placed with
  // its top-left pixel at (left, top).
  void Blend(int left, int top, int mapWidth, int mapHeight, const std::vector<double>& coverage,
             Colour colour, double opacity = 1.0);

  // The nearest palette colour of every pixel; with dithering, an ordered
  // 4 x 4 pattern breaks smooth gradients into the neighbouring colours.
  // A pixel that holds a palette colour exactly keeps it.
  IndexedImage ToPalette(const ShellPalette& palette, bool dither) const;

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// Shapes.
Shape Rectangle(double x1, double y1, double x2, double y2);  // x1 <= x < x2, y1 <= y < y2
Shape RoundedRectangle(double x1, double y1, double x2, double y2, double radius);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Polygon(std::vector<std::pair<double, double>> points);               // even-odd rule
Shape Thick(double x1, double y1, double x2, double y2, double halfWidth);  // a line with round ends
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

}  // namespace assets
