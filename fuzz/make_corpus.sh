#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target: the tool-made test fixtures for
# GIF, BMP and PCX, run-length and other header layouts of BMP made by
# ImageMagick, and small hand-made files for the other formats.
set -euo pipefail
cd "$(dirname "$0")"
fixtures=../tests/images/fixtures
rm -rf corpus
mkdir -p corpus/{gif,bmp,pcx,ico,qbp,zrp_runs,zrp_text,palette,command,script}
cp "$fixtures"/*.gif corpus/gif/
cp "$fixtures"/*.bmp corpus/bmp/
cp "$fixtures"/*.pcx corpus/pcx/
cp "$fixtures"/two_33x5.bmp corpus/pcx/
convert "$fixtures"/all256_19x14.ppm -type Palette -compress RLE BMP3:corpus/bmp/rle8_magick.bmp
convert "$fixtures"/sixteen_9x6.ppm -type Palette BMP:corpus/bmp/header124_magick.bmp
convert "$fixtures"/sixteen_9x6.ppm -type Palette BMP2:corpus/bmp/core_magick.bmp

python3 - <<'PY'
import struct

def write(path, data):
    with open(path, "wb") as out:
        out.write(bytes(data))

# ICO: a 16 x 16 icon with 16 colours, 8 bytes per row.
ico = bytearray(206)
ico[0:6] = struct.pack("<HHH", 0, 1, 1)
ico[6:9] = bytes([16, 16, 16])
for i in range(16):
    ico[142 + 4 * i:146 + 4 * i] = bytes([i * 16, 255 - i * 16, i * 8, 0])
ico += bytes(((x + y) % 16) << 4 | ((x + y + 1) % 16) for y in range(16) for x in range(8))
write("corpus/ico/icon16.ico", ico)
ico5 = bytearray(ico)
ico5[6] = 5
write("corpus/ico/odd_width.ico", ico5[:206 + 16 * 3])

# BMP run-length rows with every escape: runs, absolute runs with and without
# their pad byte, moves, ends of lines and the end of the picture; RLE8 bottom
# up, RLE4 top down.
def bmp(width, height, depth, compression, colours, data):
    table = b"".join(bytes([(i * 9) % 256, (i * 5) % 256, 255 - i, 0]) for i in range(colours))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, compression, len(data), 2834, 2834,
                       colours, 0)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + table + bytes(data)

rle8 = [4, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 3, 9, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 9, 1, 0, 1]
write("corpus/bmp/rle8_escapes.bmp", bmp(8, 4, 8, 1, 16, rle8))
rle4 = [5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 1, 1, 3, 0xAB, 0, 0, 0, 3, 0xCD, 0xE0, 0, 1]
write("corpus/bmp/rle4_escapes_top_down.bmp", bmp(9, -3, 4, 2, 16, rle4))

# QBP: depth 8 in one piece, depth 16 row by row.
write("corpus/qbp/small8.qbp", b"QBP V1.0" + struct.pack("<hhh", 8, 7, 3) + bytes(range(21)))
write("corpus/qbp/rows16.qbp", b"QBP V1.0" + struct.pack("<hhh", 16, 100, 71) +
      b"".join(struct.pack("<H", (x * 331 + y) & 0xFFFF) for y in range(71) for x in range(100)))

# ZRP run-length (the target puts the type byte 01h in front): L R T K P,
# palette of P + 1 entries, then tokens.
runs = bytes([0, 0, 0, 0x10, 3]) + bytes([63, 0, 0, 0, 63, 0, 0, 0, 63, 20, 30, 40])
runs += (bytes([5, 3, 0x20]) + bytes(range(0x10, 0xFF))) * 3
write("corpus/zrp_runs/runs.zrp", runs)

# ZRP text (the target puts the type byte 02h in front): palette triples,
# 08h, then rows of characters ended by 08h.
alphabet = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789:;@."
palette = b"".join(alphabet[(k * 3 + c) % 64:(k * 3 + c) % 64 + 1] for k in range(6) for c in range(3))
rows = b"#05\x85\x90\x08" + b"\x03\xc8\xc8\x08" + b"\x08" + b"\x81\x82\x83\x84" * 20 + b"\x08tail\r\n"
rows += b"#10\x86\x08\x08\r\n"
write("corpus/zrp_text/text.zrp", palette + b"\x08" + rows)

# Palette files: a full one and a short one.
write("corpus/palette/full.pal", bytes((i * 5) % 64 for i in range(768)))
write("corpus/palette/short.pal", bytes((i * 7) % 64 for i in range(100)))

# Batch files: the sample index search, a loop that appends, redirections,
# wildcards and calls.
write("corpus/command/search.bat", open("../drive/system/SEARCH.BAT", "rb").read())
write("corpus/command/append.bat", b"@echo off\r\n:a\r\necho %1 %2 >> out.txt\r\ngoto a\r\n")
write("corpus/command/files.bat",
      b"dir /b /s *.* > list.txt\r\ntype list.txt\r\nren list.txt l.dat\r\ndel *.dat\r\n"
      b"if exist readme.txt echo yes > a > b\r\nif not \"%1\"==\"exe\" goto end\r\n"
      b"cd apps\r\ndir *a*?*.inf\r\ncd ..\r\n:end\r\n")
write("corpus/command/calls.bat",
      b"@echo off\r\ncall apps\\calc\\calc.exe x\r\nif errorlevel 1 echo one\r\n"
      b"start /MIN /WAIT \"t\" fuzz.bat\r\ncall fuzz app\r\nexit\r\n")

# Input scripts: the screenshots' script, a recorded session and every command.
write("corpus/script/screenshots.script", open("../docs/screenshots.script", "rb").read())
write("corpus/script/recorded.script",
      b"# A recorded session: each line takes effect at its tick of the machine's clock.\n"
      b"at 240 key F6\nat 250 move 100 60\nat 250 press left\nat 257 move 200 160\n"
      b"at 261 release left\nat 266 shot tarn-0001.png\nat 272 key Escape\n")
write("corpus/script/every_command.script",
      "\ufeffwait 3\r\nat 10 at 12 click 5 6\nmove 1 2\npress right\nrelease middle\n"
      "key F12\nkey #\ntype zä ß!\nshot a.png\n# done\nquit\n".encode("utf-8"))
PY
