# shellcheck shell=bash
# Sourced by the fixture scripts that make source pictures for the image
# tools: ppm_generator runs the Python program on its standard input with
# write(name, width, height, colour_of) defined, which writes a binary PPM
# whose pixel (x, y) has the colour colour_of(x, y), a (red, green, blue)
# tuple of bytes.

ppm_writer=$(
  cat <<'PY'
def write(name, width, height, colour_of):
    data = bytearray()
    for y in range(height):
        for x in range(width):
            data += bytes(colour_of(x, y))
    with open(name, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(data))
PY
)

ppm_generator() {
  { printf '%s\n\n' "$ppm_writer"; cat; } | python3 -
}
