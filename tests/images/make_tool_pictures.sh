#!/usr/bin/env bash
# Makes the BMP and PCX files that ImageMagick and netpbm write of a set of
# source pictures, for the tool fixture tests to compare pixel for pixel with
# the sources. The tests read the committed files; run this by hand to make
# them again (README.md says with which tools).
# Usage: make_tool_pictures.sh [FOLDER] (default: tool_pictures beside it).
#
# Sources are binary PPM files written by the generator below. A few files are
# derived by hand from the tools' output, for layouts the installed tools do
# not write: a top-down bitmap (rows reversed, height negated) and a 4-bit
# bitmap whose colour table holds only the 12 colours it uses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/ppm_generator.sh
source "$here/../support/ppm_generator.sh"
out="${1:-$here/tool_pictures}"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

for tool in convert ppmtobmp ppmtopcx python3; do
  command -v "$tool" >/dev/null || { echo "make_tool_pictures.sh needs $tool" >&2; exit 1; }
done

ppm_generator <<'PY'
def colours(count):
    return [((k * 37 + 11) % 256, (k * 91 + 7) % 256, (255 - k * 3) % 256) for k in range(count)]

# Odd widths throughout, so every row of every depth carries fill.
for count, width, height in [(2, 35, 9), (12, 33, 21), (16, 23, 13), (200, 41, 17), (256, 37, 19)]:
    table = colours(count)
    write("c%d.ppm" % count, width, height, lambda x, y: table[(x + width * y) % count])
write("true.ppm", 29, 11, lambda x, y: ((x * 9) % 256, (y * 23) % 256, (x * y * 5 + 40) % 256))
PY

for count in 2 12 16 200 256; do
  for compression in None RLE; do
    convert "c$count.ppm" -type Palette -compress "$compression" "BMP3:magick3_c${count}_$compression.bmp"
    convert "c$count.ppm" -type Palette -compress "$compression" "BMP:magick_c${count}_$compression.bmp"
  done
done
convert c16.ppm -type Palette BMP2:magick2_c16.bmp
convert c256.ppm -type Palette BMP2:magick2_c256.bmp
convert true.ppm BMP3:magick3_true.bmp
convert true.ppm BMP:magick_true.bmp

ppmtobmp -bpp=1 c2.ppm >netpbm_c2.bmp 2>/dev/null
ppmtobmp -bpp=4 c12.ppm >netpbm_c12.bmp 2>/dev/null
ppmtobmp -bpp=8 c200.ppm >netpbm_c200.bmp 2>/dev/null
ppmtobmp -bpp=24 true.ppm >netpbm_true.bmp 2>/dev/null
ppmtobmp -os2 -bpp=4 c16.ppm >netpbm_os2_c16.bmp 2>/dev/null
ppmtobmp -os2 -bpp=8 c256.ppm >netpbm_os2_c256.bmp 2>/dev/null

# Odd widths: both makers write an odd bytes-per-line field. The three-plane
# files are what both write for true colour.
ppmtopcx -8bit c200.ppm >netpbm_c200.pcx 2>/dev/null
convert c200.ppm -type Palette PCX:magick_c200.pcx
ppmtopcx -24bit true.ppm >netpbm_true.pcx 2>/dev/null
convert true.ppm PCX:magick_true.pcx

python3 - <<'PY'
import struct

def load(name):
    return bytearray(open(name, "rb").read())

def fields(bmp):
    header_size = struct.unpack_from("<I", bmp, 14)[0]
    width, height, planes, depth = struct.unpack_from("<iiHH", bmp, 18)
    offset = struct.unpack_from("<I", bmp, 10)[0]
    return header_size, width, height, depth, offset

def top_down(source, target):
    bmp = load(source)
    _, width, height, depth, offset = fields(bmp)
    row = (width * depth + 31) // 32 * 4
    rows = [bmp[offset + k * row:offset + (k + 1) * row] for k in range(height)]
    struct.pack_into("<i", bmp, 22, -height)
    bmp[offset:offset + height * row] = b"".join(reversed(rows))
    open(target, "wb").write(bmp)

def twelve_entries(source, target):
    bmp = load(source)
    header_size, _, _, depth, offset = fields(bmp)
    table = 14 + header_size
    assert depth == 4 and offset == table + 64
    used = max(set(b >> 4 for b in bmp[offset:]) | set(b & 15 for b in bmp[offset:]))
    assert used < 12, "the tool put a used colour past entry 11"
    bmp[table + 48:offset] = b""
    struct.pack_into("<I", bmp, 46, 12)
    struct.pack_into("<I", bmp, 10, table + 48)
    struct.pack_into("<I", bmp, 2, len(bmp))
    open(target, "wb").write(bmp)

top_down("magick3_c256_None.bmp", "topdown_c256.bmp")
top_down("magick_c16_None.bmp", "topdown_c16.bmp")
top_down("magick_true.bmp", "topdown_true.bmp")
twelve_entries("magick3_c12_None.bmp", "used12_c12.bmp")
PY
