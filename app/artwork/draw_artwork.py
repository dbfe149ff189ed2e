#!/usr/bin/env python3
"""Draws the demo window's artwork into app/resources:

  donate.png          the donate picture, 109 x 55, fully opaque
  dizevar-demo-N.png  the application icon at N x N (16, 24, 32, 48, 256)
  dizevar_demo.ico    the icon group MAINICON for a Windows build: nine
                      uncompressed bitmaps with a transparency mask, 8-bit
                      at 48/32/24/16 and 32-bit with alpha at 256/48/32/24/16

ImageMagick (Debian's imagemagick) draws; this script packs the .ico itself,
since ImageMagick writes no 8-bit icon images. Run it from anywhere:
    python3 app/artwork/draw_artwork.py
"""
import os
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")
BOLD_FONT = "/usr/share/wine/fonts/tahomabd.ttf"  # Debian's fonts-wine
ICON_SIZES_8BIT = [48, 32, 24, 16]
ICON_SIZES_32BIT = [256, 48, 32, 24, 16]


def convert_tool():
    """ImageMagick's convert; /usr/bin first, as /usr/local may hold a stand-in."""
    if os.access("/usr/bin/convert", os.X_OK):
        return "/usr/bin/convert"
    found = shutil.which("convert")
    if not found:
        sys.exit("draw_artwork: ImageMagick's convert is missing (apt-get install imagemagick)")
    return found


def run(args):
    subprocess.run([convert_tool()] + args, check=True)


def draw_donate(path):
    """A pill-shaped yellow-orange button reading Donate, four generic card
    shapes below it, all on white. -strip keeps the file free of dates."""
    cards = []
    # Each card: body colour, and a mark drawn on it (no real brand's logo).
    looks = [("#1f4e9c", "stripe"), ("#e0e0e0", "dots"), ("#2e8b57", "chip"), ("#7b3f9e", "stripe")]
    for i, (body, mark) in enumerate(looks):
        x = 7 + i * 25
        y = 36
        cards += ["-fill", body, "-stroke", "#707070", "-strokewidth", "1",
                  "-draw", f"roundrectangle {x},{y} {x + 21},{y + 13} 2,2", "-stroke", "none"]
        if mark == "stripe":
            cards += ["-fill", "#f5f5f5", "-draw", f"rectangle {x + 1},{y + 4} {x + 20},{y + 6}"]
        elif mark == "dots":
            cards += ["-fill", "#505050"] + sum(
                (["-draw", f"rectangle {x + 4 + 5 * k},{y + 8} {x + 6 + 5 * k},{y + 10}"] for k in range(3)), [])
        else:
            cards += ["-fill", "#e8c25a", "-draw", f"roundrectangle {x + 3},{y + 4} {x + 8},{y + 8} 1,1"]
    run(["-size", "109x55", "xc:white",
         "-fill", "#ffb52e", "-stroke", "#d98c00", "-strokewidth", "1",
         "-draw", "roundrectangle 6,3 102,28 12,12",
         "-stroke", "none", "-fill", "#1c2f5c", "-font", BOLD_FONT, "-pointsize", "14",
         "-gravity", "north", "-annotate", "+0+7", "Donate", "-gravity", "northwest"]
        + cards
        + ["-alpha", "off", "-depth", "8", "-strip", "-define", "png:color-type=2", path])


def draw_icon_master(path):
    """The icon at 1024 x 1024: a page with a [section] header bar and three
    ident=value lines on a rounded blue square, transparent around it."""
    run(["-size", "1024x1024", "xc:none",
         "-fill", "#2b6cb0", "-draw", "roundrectangle 32,32 991,991 160,160",
         "-fill", "white", "-draw", "roundrectangle 208,144 815,879 48,48",
         "-fill", "#f0a020", "-draw", "rectangle 288,240 735,352",
         "-fill", "#2b6cb0",
         "-draw", "rectangle 288,448 448,512", "-draw", "rectangle 496,448 735,512",
         "-draw", "rectangle 288,592 448,656", "-draw", "rectangle 496,592 680,656",
         "-draw", "rectangle 288,736 448,800", "-draw", "rectangle 496,736 710,800",
         "-strip", path])


def rgba_pixels(master, size):
    """The master scaled to size x size as rows of (r, g, b, a), top row first."""
    raw = subprocess.run([convert_tool(), master, "-resize", f"{size}x{size}", "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    return [[tuple(raw[(y * size + x) * 4:(y * size + x) * 4 + 4]) for x in range(size)] for y in range(size)]


def palette_256():
    """A fixed palette: the 216 web colours, then 40 greys."""
    cube = [(r, g, b) for r in range(0, 256, 51) for g in range(0, 256, 51) for b in range(0, 256, 51)]
    greys = [(v, v, v) for v in (int(i * 255 / 39) for i in range(40))]
    return cube + greys


def nearest(pal, c):
    r, g, b = c
    return min(range(len(pal)), key=lambda i: (pal[i][0] - r) ** 2 + (pal[i][1] - g) ** 2 + (pal[i][2] - b) ** 2)


def and_mask(px, size):
    """1 bit a pixel, bottom row first, each row padded to 4 bytes: 1 = transparent."""
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(px):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def bitmap_8bit(px, size):
    pal = palette_256()
    cache = {}
    stride = (size + 3) // 4 * 4
    xor = bytearray()
    for row in reversed(px):
        line = bytearray(stride)
        for x, p in enumerate(row):
            rgb = p[:3] if p[3] >= 128 else (0, 0, 0)
            if rgb not in cache:
                cache[rgb] = nearest(pal, rgb)
            line[x] = cache[rgb]
        xor += line
    mask = and_mask(px, size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in pal)
    return header + colours + bytes(xor) + mask


def bitmap_32bit(px, size):
    xor = bytearray()
    for row in reversed(px):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask = and_mask(px, size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + mask


def write_ico(path, images):
    """images: list of (size, bits per pixel, bitmap bytes), in directory order."""
    offset = 6 + 16 * len(images)
    directory = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    data = bytearray()
    for size, bpp, bmp in images:
        dim = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, bpp, len(bmp), offset + len(data))
        data += bmp
    with open(path, "wb") as f:
        f.write(directory + data)


def main():
    os.makedirs(OUT, exist_ok=True)
    draw_donate(os.path.join(OUT, "donate.png"))
    master = os.path.join(OUT, "icon-master.png")
    draw_icon_master(master)
    try:
        for size in ICON_SIZES_32BIT:
            run([master, "-resize", f"{size}x{size}", "-depth", "8", "-strip", os.path.join(OUT, f"dizevar-demo-{size}.png")])
        images = [(s, 8, bitmap_8bit(rgba_pixels(master, s), s)) for s in ICON_SIZES_8BIT]
        images += [(s, 32, bitmap_32bit(rgba_pixels(master, s), s)) for s in ICON_SIZES_32BIT]
        write_ico(os.path.join(OUT, "dizevar_demo.ico"), images)
    finally:
        os.remove(master)


if __name__ == "__main__":
    main()
