/*
 * Draws the boot picture and six icons from code and returns them as palette indexes with their
 * file names. Each picture is built on one Canvas from back to front, with shapes as inside-tests
 * and gradients as paint functions, and is matched to the palette at the end. The roughness of the
 * landscape comes from hashed noise with fixed seeds, so each run draws the same scene. The boot
 * picture's steps depend on their order, since the lake mirrors what has been painted above it.
 */
#include "tools/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/canvas.h"
#include "tools/text_raster.h"

namespace assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

Colour Rgb(double r, double g, double b) { return {r, g, b}; }

// Smooth deterministic noise in -1 to 1, for the roughness of ridges.
double Noise(double x, int seed) {
  // Gives each whole number a fixed value. The unsigned arithmetic wraps by definition, and the
  // low 16 bits, 0 to 65535, are scaled to -1 to 1.
  const auto hash = [seed](int i) {
    std::uint32_t h =
        static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(seed) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1.0;
  };
  // Rounding down, not towards zero, keeps f in 0 to 1 for negative x as well.
  const int i = static_cast<int>(std::floor(x));
  const double f = x - i;
  // Eases between the two hashed values with a slope of zero at both ends, so neighbouring
  // stretches join without a kink. For example f = 0.25 gives 0.0625 * 2.5 = 0.156.
  const double t = f * f * (3 - 2 * f);
  return hash(i) * (1 - t) + hash(i + 1) * t;
}

// Adds a coarse and a fine layer, together at most 3.3 pixels up or down. The second seed differs
// so that the layers do not repeat the same values.
double Roughness(double x, int seed) { return Noise(x / 9.0, seed) * 2.2 + Noise(x / 3.5, seed + 7) * 1.1; }

// y grows downwards, so a smaller top is a higher peak. Its flanks drop by slope pixels for each
// pixel sideways.
struct Peak {
  double x, top, slope;
};

// The ridge of a range: the lowest of the peaks' slopes, roughened.
double Ridge(const std::vector<Peak>& peaks, double x, int seed, const Peak** owner = nullptr) {
  double best = 1e9;
  for (const Peak& peak : peaks) {
    const double y = peak.top + peak.slope * std::abs(x - peak.x);
    // The smallest y is the highest on the screen. In kNearRange at x = 300 the peak at 300 gives
    // 52 and the one at 404 gives 22 + 0.58 * 104 = 82.3, so the first owns the column. The owner
    // points into the caller's vector, which must outlive its use.
    if (y < best) {
      best = y;
      if (owner) *owner = &peak;
    }
  }
  return best + Roughness(x, seed);
}

// Boot logo layout.
constexpr double kHorizon = 97;  // the water line
const Colour kSkyTop = Rgb(22, 40, 100);
const Colour kSkyMiddle = Rgb(80, 110, 186);
const Colour kSkyHorizon = Rgb(246, 196, 170);
const Colour kSunColour = Rgb(255, 236, 200);
constexpr double kSunX = 214, kSunY = 60;  // setting behind the far range

const std::vector<Peak> kFarRange = {
    {60, 74, 0.28}, {178, 56, 0.42}, {262, 40, 0.46}, {348, 34, 0.5}, {468, 48, 0.5}};
const std::vector<Peak> kNearRange = {{120, 84, 0.3}, {300, 52, 0.62}, {404, 22, 0.58}, {486, 44, 0.7}};

Colour Sky(double x, double y) {
  // t runs from 0 at the top to 1 at the water line. The two gradients meet in kSkyMiddle at t =
  // 0.55, so there is no visible seam.
  const double t = std::clamp(y / kHorizon, 0.0, 1.0);
  Colour c = t < 0.55 ? Mix(kSkyTop, kSkyMiddle, t / 0.55) : Mix(kSkyMiddle, kSkyHorizon, (t - 0.55) / 0.45);
  // The glow of the low sun.
  const double d = std::hypot((x - kSunX) / 1.6, y - kSunY);
  // The glow takes a 0.6 share at the sun's centre and about 0.22 at a distance of 30. Dividing x
  // by 1.6 above stretches it sideways.
  return Mix(c, kSunColour, 0.6 * std::exp(-d / 30.0));
}

void PaintSky(Canvas& canvas) {
  // The row numbered kHorizon covers y up to kHorizon + 1, so the rectangle must reach that far to
  // fill it completely.
  canvas.Fill({0, 0, kBootLogoWidth - 1, static_cast<int>(kHorizon)},
              Rectangle(0, 0, kBootLogoWidth, kHorizon + 1), Sky);
  // The box is written out by hand around the disc and has to move along with kSunX and kSunY.
  canvas.Fill({200, 46, 228, 74}, Ellipse(kSunX, kSunY, 10, 10), kSunColour);
}

void PaintFarRange(Canvas& canvas) {
  const auto shape = [](double x, double y) { return y >= Ridge(kFarRange, x, 3) && y < kHorizon + 1; };
  const auto paint = [](double x, double y) {
    // Hazy blue, lighter towards the foot and near the sun.
    const double t = std::clamp((y - 30) / (kHorizon - 30), 0.0, 1.0);
    // Squaring t keeps the blue of the heights further down: halfway to the foot only a quarter of
    // the lighter colour is mixed in.
    Colour c = Mix(Rgb(104, 122, 176), Rgb(176, 176, 204), t * t);
    return Mix(c, kSunColour, 0.25 * std::exp(-std::hypot(x - kSunX, y - kSunY) / 40.0));
  };
  // The box starts above the highest point the ridge can reach, a top of 34 less 3.3 of roughness.
  // A higher peak would need a higher box.
  canvas.Fill({0, 20, kBootLogoWidth - 1, static_cast<int>(kHorizon)}, shape, paint);
}

void PaintNearRange(Canvas& canvas) {
  const auto shape = [](double x, double y) { return y >= Ridge(kNearRange, x, 11) && y < kHorizon + 1; };
  const auto paint = [](double x, double y) {
    const Peak* owner = nullptr;
    // The seed must equal the one in the shape above, or the shading would follow a different
    // ridge from the one drawn. The range is not empty, so owner is set here.
    const double ridge = Ridge(kNearRange, x, 11, &owner);
    // Faces towards the sun on the left are lit, the others in shade; the
    // edge between them runs down the peak's spur, slanting to the right.
    const bool lit = x < owner->x + (y - owner->top) * 0.45 + Noise(y / 3.0, 17) * 2.0;
    // Runs from 0 at the ridge to 1 forty pixels below it. The clamp also serves edge pixels whose
    // centre lies just above the ridge.
    const double depth = std::clamp((y - ridge) / 40.0, 0.0, 1.0);
    Colour rock =
        lit ? Mix(Rgb(92, 96, 138), Rgb(58, 62, 98), depth) : Mix(Rgb(52, 54, 90), Rgb(40, 44, 74), depth);
    // Snow on the high peaks, its lower edge torn.
    const double snowLine = owner->top + 15 + Noise(x / 4.0, 5) * 5 + Noise(x / 1.7, 9) * 2;
    // Only the peaks with tops at 22 and 44 pass this limit. The snow line lies 15 pixels below
    // the top, give or take up to 7.
    if (owner->top < 48 && y < snowLine) {
      rock = lit ? Rgb(246, 240, 244) : Rgb(170, 176, 214);
    }
    return rock;
  };
  canvas.Fill({0, 16, kBootLogoWidth - 1, static_cast<int>(kHorizon)}, shape, paint);
}

// The dark shore with fir trees, left and right.
void PaintShore(Canvas& canvas) {
  const Colour ground = Rgb(28, 44, 40);
  const auto shore = [](double x, double y) {
    // The bank lies about 3 pixels above the water line, with low swells centred on x = 40 and x =
    // 470 where the firs stand. Noise moves it by up to one pixel.
    const double top = kHorizon - 3 - 2.5 * std::exp(-std::pow((x - 40) / 50, 2)) -
                       3 * std::exp(-std::pow((x - 470) / 40, 2)) + Noise(x / 6, 21);
    return y >= top && y < kHorizon + 1;
  };
  canvas.Fill({0, static_cast<int>(kHorizon) - 10, kBootLogoWidth - 1, static_cast<int>(kHorizon)}, shore,
              ground);

  // Each pair is the x of a trunk and the height that scales its tree.
  const std::vector<std::pair<double, double>> firs = {{8, 24},   {19, 30},  {31, 21},  {42, 27},  {55, 17},
                                                       {66, 13},  {78, 9},   {436, 12}, {448, 18}, {459, 25},
                                                       {471, 31}, {483, 22}, {493, 28}};
  for (const auto& [fx, height] : firs) {
    const double base = kHorizon - 2;
    const double half = height * 0.3;
    // Three tiers of branches and a trunk.
    Shape tree = Thick(fx, base, fx, base - 3, 0.8);
    // Each tier is half the height tall but starts only 0.27 of it above the last, so the tiers
    // overlap. For height 30 the lowest spans y 93 to 78 with a half width of 9, and the third has
    // a half width of 5.04.
    for (int tier = 0; tier < 3; ++tier) {
      const double tierBottom = base - 2 - tier * height * 0.27;
      const double tierTop = tierBottom - height * 0.5;
      const double width = half * (1.0 - tier * 0.22);
      // Joining the parts into one shape samples them together. Filled one by one, their soft
      // edges would be mixed in twice where they overlap.
      tree = Union(tree, Polygon({{fx - width, tierBottom}, {fx + width, tierBottom}, {fx, tierTop}}));
    }
    canvas.Fill({static_cast<int>(fx - half) - 2, static_cast<int>(base - height) - 2,
                 static_cast<int>(fx + half) + 2, static_cast<int>(base) + 1},
                tree, Rgb(20, 36, 34));
  }
}

// The lake mirrors everything above the water line, darker and bluer, broken
// by ripples; a path of light lies below the sun.
void PaintLake(Canvas& canvas) {
  const Colour water = Rgb(30, 52, 96);
  const int top = static_cast<int>(kHorizon) + 1;
  Canvas above = canvas;
  for (int y = top; y < kBootLogoHeight; ++y) {
    // Runs from 0 at the first water row to just under 1 at the last; the ripples, the tint and
    // the path of light all grow from it.
    const double depth = (y - top) / static_cast<double>(kBootLogoHeight - top);
    for (int x = 0; x < kBootLogoWidth; ++x) {
      // Shifts the mirrored column sideways by at most 0.64 pixels at the shore and about 2.2 at
      // the bottom. The noise in the phase bends the waves, so a row does not move as one.
      const double ripple = 1.6 * std::sin(y * 1.9 + Noise(x / 11.0, 31) * 3.0) * (0.4 + depth);
      // Row 98 mirrors row 97, row 99 mirrors row 96, and so on. The rows read lie above the
      // water, and At holds a negative row at the top one.
      const int mirrorY = static_cast<int>(2 * kHorizon - y + 1);
      Colour c =
          Mix(above.At(static_cast<int>(std::lround(x + ripple)), mirrorY), water, 0.28 + 0.45 * depth);
      // The path of light widens from a falloff of 10 pixels at the shore to 40 at the bottom.
      // Cutting off negative noise leaves gaps between the sparkles, and y * 7 gives each row its
      // own pattern.
      const double glint = std::exp(-std::abs(x - kSunX) / (10.0 + 30.0 * depth)) *
                           std::max(0.0, Noise(x / 3.0 + y * 7.0, 41)) * (1.0 - 0.5 * depth);
      c = Mix(c, kSunColour, 0.8 * glint);
      canvas.Set(x, y, c);
    }
  }
  // A thin bright line where the water meets the shore.
  canvas.Fill({0, top, kBootLogoWidth - 1, top}, Rectangle(0, top, kBootLogoWidth, top + 1),
              Rgb(120, 130, 170), 0.5);
}

void PaintWordmark(Canvas& canvas, const std::filesystem::path& boldFont) {
  const TextCoverage word = RasteriseText(boldFont, 66, "Tarn", -1.5);
  const int left = 22, baseline = 70;
  // Blend places a map by its top edge, so the baseline offset is taken off to set the letters on
  // row 70.
  const int top = baseline - word.baseline;
  // A soft shadow first, then the letters.
  for (int dy = 1; dy <= 3; ++dy) {
    // Three faint copies, each a pixel further right and down, build up the softness: where all
    // three overlap fully, 1 - 0.78^3, or about 0.53, of the shadow colour shows.
    canvas.Blend(left + dy, top + dy, word.width, word.height, word.coverage, Rgb(16, 24, 60), 0.22);
  }
  canvas.Blend(left, top, word.width, word.height, word.coverage, Rgb(255, 255, 255));

  // The release stands raised after the word, level with its cap tops, clear
  // of the sun below.
  const TextCoverage version = RasteriseText(boldFont, 24, "2.0");
  const int versionLeft = left + word.width - 4;
  const int versionBaseline = baseline - 30;
  const int versionTop = versionBaseline - version.baseline;
  canvas.Blend(versionLeft + 1, versionTop + 1, version.width, version.height, version.coverage,
               Rgb(16, 24, 60), 0.35);
  canvas.Blend(versionLeft, versionTop, version.width, version.height, version.coverage, Rgb(255, 206, 40));
}

// Rounded corners on the window grey, and a thin dark outline.
void FramePicture(Canvas& canvas, const ShellPalette& palette) {
  // This grey comes straight from the palette, so ToPalette finds it exactly and leaves the
  // cleared corners free of dither.
  const Colour windowGrey = PaletteColour(palette, colour::kWindowGrey);
  const double w = canvas.Width(), h = canvas.Height();
  const Shape inside = RoundedRectangle(0, 0, w, h, 7);
  canvas.Fill(
      {0, 0, canvas.Width() - 1, canvas.Height() - 1}, [&](double x, double y) { return !inside(x, y); },
      windowGrey);
  // The inner rectangle is one pixel smaller on each side and its radius one less, which keeps
  // both corner arcs on the same centre and the rim evenly wide.
  const Shape rim = Subtract(inside, RoundedRectangle(1, 1, w - 1, h - 1, 6));
  canvas.Fill({0, 0, canvas.Width() - 1, canvas.Height() - 1}, rim, Rgb(40, 44, 70), 0.8);
}

// Icons: a canvas of the window grey, shapes with a soft shadow below right.
Canvas IconCanvas(const ShellPalette& palette) {
  // Starting from an exact palette colour means that untouched background pixels keep the index of
  // that colour or of an equal one before it.
  return Canvas(kIconSize, kIconSize, PaletteColour(palette, colour::kWindowGrey));
}

constexpr Box kWholeIcon = {0, 0, kIconSize - 1, kIconSize - 1};

// Testing the point 1.2 pixels up and left moves the shape right and down by as much. Call this
// before painting the shape, or the shadow would darken the shape itself.
void Shadow(Canvas& canvas, const Shape& shape) {
  canvas.Fill(
      kWholeIcon, [&](double x, double y) { return shape(x - 1.2, y - 1.2); }, Rgb(60, 60, 70), 0.35);
}

// Blends by height alone and holds the end colours beyond y1 and y2, which must differ because
// their distance is the divisor.
Paint Vertical(Colour top, Colour bottom, double y1, double y2) {
  return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y1) / (y2 - y1), 0.0, 1.0)); };
}

Paint Diagonal(Colour light, Colour dark, double x1, double y1, double x2, double y2) {
  return [=](double x, double y) {
    const double dx = x2 - x1, dy = y2 - y1;
    // Projects the point on the line between the two given points. From (4, 4) to (28, 28), the
    // point (16, 16) gives 576 / 1152 = 0.5. The two points must not coincide.
    const double t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
    return Mix(light, dark, std::clamp(t, 0.0, 1.0));
  };
}

IndexedImage DrawConfigIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  const double cx = 15.5, cy = 15.5;
  const int teeth = 8;
  const Shape gear = [=](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    const double r = std::hypot(dx, dy);
    double angle = std::atan2(dy, dx) + kPi / teeth / 2;
    // atan2 can be negative and fmod keeps the sign, so a full turn is added first. Pointing
    // right, the half-step above makes the angle 11.25 degrees, and 11.25 / 45 = 0.25 falls within
    // a tooth.
    angle = std::fmod(angle + 2 * kPi, 2 * kPi / teeth) / (2 * kPi / teeth);  // 0 to 1 within one tooth
    const double outer = (angle > 0.18 && angle < 0.62) ? 14.0 : 10.8;
    return r <= outer && r >= 4.2;
  };
  Shadow(canvas, gear);
  canvas.Fill(kWholeIcon, gear, Diagonal(Rgb(200, 210, 232), Rgb(70, 84, 124), 4, 4, 28, 28));
  // A bevel ring inside the rim, and the hub.
  const Shape ring = [=](double x, double y) {
    const double r = std::hypot(x - cx, y - cy);
    return r <= 8.6 && r >= 7.2;
  };
  // The gradient runs dark to light, the reverse of the gear's, which makes the ring look cut into
  // the metal.
  canvas.Fill(kWholeIcon, ring, Diagonal(Rgb(70, 84, 124), Rgb(230, 236, 250), 8, 8, 23, 23));
  const Shape hub = [=](double x, double y) {
    const double r = std::hypot(x - cx, y - cy);
    return r <= 4.2 && r >= 2.6;
  };
  canvas.Fill(kWholeIcon, hub, Rgb(60, 70, 104));
  return canvas.ToPalette(palette, false);
}

IndexedImage DrawDisplayIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  const Shape bezel = RoundedRectangle(2, 3, 30, 24, 2.5);
  const Shape stand =
      Union(Polygon({{13, 23}, {19, 23}, {20.5, 27}, {11.5, 27}}), RoundedRectangle(8, 27, 24, 30, 1.2));
  // One shadow for the joined shape; separate ones would darken twice where bezel and stand
  // overlap.
  Shadow(canvas, Union(bezel, stand));
  // The stand goes first, since it starts at y = 23 and the bezel then covers the joint down to
  // 24.
  canvas.Fill(kWholeIcon, stand, Vertical(Rgb(150, 150, 160), Rgb(80, 80, 92), 23, 30));
  canvas.Fill(kWholeIcon, bezel, Vertical(Rgb(110, 112, 124), Rgb(54, 56, 66), 3, 24));
  canvas.Fill(kWholeIcon, Rectangle(4, 5, 28, 21), Vertical(Rgb(40, 70, 150), Rgb(120, 170, 230), 5, 21));
  // A small mountain on the screen, the system's mark.
  canvas.Fill(kWholeIcon, Polygon({{4, 21}, {12, 11}, {16, 15}, {20, 10}, {28, 19}, {28, 21}}),
              Vertical(Rgb(250, 250, 255), Rgb(60, 90, 140), 10, 21));
  canvas.Fill(kWholeIcon, Rectangle(4, 18, 28, 21), Rgb(30, 60, 120), 0.6);
  canvas.Fill(kWholeIcon, Ellipse(24, 9, 2, 2), Rgb(255, 220, 120));
  return canvas.ToPalette(palette, false);
}

IndexedImage DrawMouseIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  const Shape body = Union(Ellipse(16, 19, 8.5, 11), RoundedRectangle(7.5, 12, 24.5, 26, 6));
  Shadow(canvas, body);
  // The cable leaves the top and curls away.
  const Shape cable = [](double x, double y) {
    // A parabola that stands at x = 22 for y = 0 and comes down to x = 16 at y = 8.5, where it
    // meets the body.
    const double curve = 16 + 6 * std::pow(1 - y / 8.5, 2);
    return y >= 0 && y <= 9 && std::abs(x - curve) <= 0.9;
  };
  // The cable runs to y = 9 and the body starts at 8, so painting the body afterwards hides the
  // cable's end.
  canvas.Fill(kWholeIcon, cable, Rgb(50, 50, 60));
  canvas.Fill(kWholeIcon, body, Diagonal(Rgb(252, 252, 255), Rgb(150, 154, 170), 10, 10, 24, 30));
  canvas.Fill(kWholeIcon, Rectangle(15.5, 8, 16.5, 18), Rgb(90, 92, 110));
  canvas.Fill(kWholeIcon, Rectangle(8, 17.5, 24, 18.5), Rgb(110, 112, 130), 0.8);
  canvas.Fill(kWholeIcon, RoundedRectangle(8.5, 8.5, 15.5, 17.5, 4), Rgb(120, 160, 230), 0.55);
  return canvas.ToPalette(palette, false);
}

IndexedImage DrawAccessIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  const Shape disc = Ellipse(15.5, 15.5, 14, 14);
  Shadow(canvas, disc);
  canvas.Fill(kWholeIcon, disc, Diagonal(Rgb(90, 150, 240), Rgb(20, 50, 140), 4, 4, 28, 28));
  // Leaves a ring between the radii 12.6 and 14, through which some of the disc's gradient still
  // shows.
  canvas.Fill(kWholeIcon, Subtract(disc, Ellipse(15.5, 15.5, 12.6, 12.6)), Rgb(230, 240, 255), 0.7);
  // The figure: head, arms spread, body and legs.
  const Colour white = Rgb(255, 255, 255);
  canvas.Fill(kWholeIcon, Ellipse(15.5, 7.5, 2.3, 2.3), white);
  canvas.Fill(kWholeIcon, Thick(8, 11.5, 23, 11.5, 1.2), white);
  canvas.Fill(kWholeIcon, Thick(15.5, 11, 15.5, 18, 1.6), white);
  canvas.Fill(kWholeIcon, Thick(15.5, 17.5, 11.5, 25, 1.3), white);
  canvas.Fill(kWholeIcon, Thick(15.5, 17.5, 19.5, 25, 1.3), white);
  return canvas.ToPalette(palette, false);
}

IndexedImage DrawAppsIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  struct Tile {
    double x, y;
    Hue hue;
  };
  // The tiles are 12 pixels wide and 2 apart, which leaves room for the 1.2 pixel shadow between
  // them.
  const Tile tiles[] = {{3, 3, Hue::kRed}, {17, 3, Hue::kGreen}, {3, 17, Hue::kSky}, {17, 17, Hue::kYellow}};
  for (const Tile& tile : tiles) {
    // Flat tiles in one ramp each: a light top edge, a darker foot.
    const Shape shape = RoundedRectangle(tile.x, tile.y, tile.x + 12, tile.y + 12, 2.5);
    Shadow(canvas, shape);
    // Three layers make the relief. The next one is a pixel shorter and leaves this colour showing
    // as the foot, and the last covers only a strip near the top. All are palette colours, so
    // fully covered pixels keep them exactly.
    canvas.Fill(kWholeIcon, shape, PaletteColour(palette, RampColour(tile.hue, 4)));
    canvas.Fill(kWholeIcon, RoundedRectangle(tile.x, tile.y, tile.x + 12, tile.y + 11, 2.5),
                PaletteColour(palette, RampColour(tile.hue, 7)));
    canvas.Fill(kWholeIcon, RoundedRectangle(tile.x + 1, tile.y + 1, tile.x + 11, tile.y + 5, 2),
                PaletteColour(palette, RampColour(tile.hue, 9)));
  }
  return canvas.ToPalette(palette, false);
}

IndexedImage DrawDesktopIcon(const ShellPalette& palette) {
  Canvas canvas = IconCanvas(palette);
  const Shape screen = RoundedRectangle(1.5, 4, 30.5, 27, 1.5);
  Shadow(canvas, screen);
  canvas.Fill(kWholeIcon, screen, Rgb(40, 44, 60));
  canvas.Fill(kWholeIcon, Rectangle(2.5, 5, 29.5, 26), PaletteColour(palette, colour::kDesktop));
  // The menu bar and a window with its blue title bar.
  canvas.Fill(kWholeIcon, Rectangle(2.5, 5, 29.5, 8), PaletteColour(palette, colour::kMenu));
  canvas.Fill(kWholeIcon, Rectangle(2.5, 8, 29.5, 9), Rgb(30, 30, 30));
  // The window's shadow is the same rectangle one pixel further right and down, so it must be
  // painted before the window.
  canvas.Fill(kWholeIcon, Rectangle(10, 12, 27, 24), Rgb(20, 20, 30));
  canvas.Fill(kWholeIcon, Rectangle(9, 11, 26, 23), PaletteColour(palette, colour::kWindowGrey));
  canvas.Fill(kWholeIcon, Rectangle(9, 11, 26, 14), PaletteColour(palette, colour::kTitleBlue));
  // Two small icons on the desktop.
  canvas.Fill(kWholeIcon, Rectangle(4, 12, 7, 15), Rgb(255, 210, 80));
  canvas.Fill(kWholeIcon, Rectangle(4, 18, 7, 21), Rgb(240, 240, 250));
  return canvas.ToPalette(palette, false);
}

}  // namespace

IndexedImage DrawBootLogo(const ShellPalette& palette, const std::filesystem::path& boldFont) {
  Canvas canvas(kBootLogoWidth, kBootLogoHeight, kSkyTop);
  PaintSky(canvas);
  PaintFarRange(canvas);
  PaintNearRange(canvas);
  PaintShore(canvas);
  // The lake comes after all the scenery it mirrors and before the lettering, which therefore has
  // no reflection.
  PaintLake(canvas);
  PaintWordmark(canvas, boldFont);
  // The frame comes last so that the rounded corners cut through everything painted before.
  FramePicture(canvas, palette);
  // The sky and the water are smooth gradients that would show bands without dithering; the small
  // icons are converted without it.
  return canvas.ToPalette(palette, true);
}

IndexedImage DrawIcon(Icon icon, const ShellPalette& palette) {
  switch (icon) {
    case Icon::kConfig:
      return DrawConfigIcon(palette);
    case Icon::kDisplay:
      return DrawDisplayIcon(palette);
    case Icon::kMouse:
      return DrawMouseIcon(palette);
    case Icon::kAccess:
      return DrawAccessIcon(palette);
    case Icon::kApps:
      return DrawAppsIcon(palette);
    case Icon::kDesktop:
      return DrawDesktopIcon(palette);
  }
  // Reached only by a value that is none of the cases above; it gives a blank tile of the
  // background colour.
  return IndexedImage(kIconSize, kIconSize, colour::kWindowGrey);
}

std::vector<DrivePicture> DrawDrivePictures(const ShellPalette& palette,
                                            const std::filesystem::path& boldFont) {
  std::vector<DrivePicture> pictures;
  pictures.push_back({"boot.gif", DrawBootLogo(palette, boldFont)});
  // Pairs each file name with its icon. The icons follow the boot picture in this order, and only
  // the boot picture needs the font.
  const std::pair<const char*, Icon> icons[] = {
      {"config.gif", Icon::kConfig}, {"display.gif", Icon::kDisplay}, {"mouse.gif", Icon::kMouse},
      {"access.gif", Icon::kAccess}, {"apps.gif", Icon::kApps},       {"desktop.gif", Icon::kDesktop}};
  for (const auto& [name, icon] : icons) pictures.push_back({name, DrawIcon(icon, palette)});
  return pictures;
}

}  // namespace assets
