#!/usr/bin/env bash
# Makes the pictures of rarido's tests with ImageMagick and netpbm, the way
# users get them from those tools: source images as binary PPM from the small
# generator below, then the tools' own GIF, BMP, PCX and ICO files of them.
# The tests read the committed files; run this by hand to make them again
# (README.md says with which tools). Usage: make_picture_fixtures.sh [FOLDER]
# (default: the pictures folder beside this script).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/ppm_generator.sh
source "$here/../support/ppm_generator.sh"
out="${1:-$here/pictures}"
mkdir -p "$out"
cd "$out"
magick=/usr/bin/convert

ppm_generator <<'PY'
sixteen = [(k * 16 + 3, 255 - k * 15, (k * 53) % 256) for k in range(16)]
many = [(k, (k * 7) % 256, 255 - k) for k in range(200)]
write("many_33x21.ppm", 33, 21, lambda x, y: many[(x + 33 * y) % 200])
write("sixteen_32x32.ppm", 32, 32, lambda x, y: sixteen[(x // 2 + 3 * y) % 16])
write("true_9x5.ppm", 9, 5, lambda x, y: (x * 25, y * 50, (x * y * 7) % 256))
write("tall_8x500.ppm", 8, 500, lambda x, y: sixteen[(x + y) % 16])
write("wide_400x300.ppm", 400, 300, lambda x, y: sixteen[(x // 8 + y // 8) % 16])
PY

# PCX: odd widths give odd bytes-per-line fields; many colours give planes.
"$magick" many_33x21.ppm -type Palette PCX:pcx_odd_magick.pcx
ppmtopcx -8bit many_33x21.ppm > pcx_odd_netpbm.pcx 2>/dev/null
ppmtopcx -24bit many_33x21.ppm > pcx_planes_netpbm.pcx 2>/dev/null
"$magick" true_9x5.ppm PCX:pcx_planes_magick.pcx
ppmtopcx sixteen_32x32.ppm > pcx_16_netpbm.pcx 2>/dev/null

# BMP: the tools' header sizes, run-length rows and deeper pixels.
"$magick" many_33x21.ppm -type Palette -compress RLE BMP3:bmp_rle8_magick.bmp
"$magick" many_33x21.ppm -type Palette BMP:bmp_default_magick.bmp
"$magick" many_33x21.ppm -type Palette BMP2:bmp_core_magick.bmp
"$magick" many_33x21.ppm -type Palette -compress None BMP3:bmp_8_magick.bmp
ppmtobmp -os2 -bpp=8 many_33x21.ppm > bmp_os2_netpbm.bmp 2>/dev/null
ppmtobmp -bpp=24 true_9x5.ppm > bmp_24_netpbm.bmp 2>/dev/null
"$magick" sixteen_32x32.ppm -define bmp:subtype=RGB565 BMP:bmp_565_magick.bmp
"$magick" sixteen_32x32.ppm -alpha on BMP:bmp_32_magick.bmp

# GIF: the version each tool writes, a tall picture, a wide one.
"$magick" many_33x21.ppm GIF:gif89_magick.gif
ppmtogif many_33x21.ppm > gif87_netpbm.gif 2>/dev/null
ppmtogif tall_8x500.ppm > gif_tall_netpbm.gif 2>/dev/null
ppmtogif wide_400x300.ppm > gif_wide_netpbm.gif 2>/dev/null

# ICO: one 16-colour icon, 256 colours, 48 x 48, and six icons (the first
# one's bitmap then lies where the icon reader looks for it).
"$magick" sixteen_32x32.ppm -colors 16 ICO:ico_16_magick.ico
"$magick" many_33x21.ppm -resize '32x32!' -type Palette ICO:ico_256_magick.ico
"$magick" sixteen_32x32.ppm -resize 48x48 -colors 16 ICO:ico_48_magick.ico
"$magick" sixteen_32x32.ppm sixteen_32x32.ppm sixteen_32x32.ppm sixteen_32x32.ppm sixteen_32x32.ppm \
  sixteen_32x32.ppm -colors 16 ICO:ico_six_magick.ico

for gif in gif87_netpbm.gif gif_tall_netpbm.gif gif_wide_netpbm.gif; do
  if [ "$(head -c 6 "$gif")" != "GIF87a" ]; then
    echo "$gif is not a GIF87a file" >&2
    exit 1
  fi
done

# A 16-colour photograph-like picture, for the forms' theme colours.
"$magick" -size 96x64 gradient:orange-purple -colors 16 -type Palette -compress None BMP3:bmp_gradient_magick.bmp

# A PNG icon: ImageMagick's 256 x 256 PNG behind a one-entry icon directory.
# ImageMagick 6.9.11 writes even a 256 x 256 icon as a bitmap, so the
# directory is put round its PNG here.
"$magick" sixteen_32x32.ppm -scale 256x256 -colors 16 -define png:exclude-chunks=date,time PNG8:icon_256.png
python3 - <<'PY'
import struct
png = open("icon_256.png", "rb").read()
entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 22)
open("ico_png.ico", "wb").write(struct.pack("<HHH", 0, 1, 1) + entry + png)
PY

# Only the sources the tests compare with stay.
rm -f icon_256.png tall_8x500.ppm wide_400x300.ppm true_9x5.ppm
