#!/usr/bin/env python3
"""Draws the Windows program's picture assets: the start-up picture (an
8-bit, 438 x 270 bitmap) and the program icon (32 x 32 and 16 x 16).

The output is deterministic and checked in under res/; run this again only
when the pictures should change:  tools/res-gen/make_window_assets.py res/
"""
import math
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 438, 270


def palette():
    colours = []
    # 0..127: the background gradient, deep navy to steel blue.
    for i in range(128):
        t = i / 127
        colours.append((int(16 + 60 * t), int(32 + 90 * t), int(72 + 120 * t)))
    # 128..191: light panel shades, near white to pale grey-blue.
    for i in range(64):
        t = i / 63
        colours.append((int(250 - 40 * t), int(251 - 32 * t), int(253 - 20 * t)))
    # 192..255: accents.
    accents = [(0, 0, 0), (255, 255, 255), (245, 160, 40), (60, 60, 60), (120, 130, 140),
               (200, 205, 210), (30, 40, 50), (255, 200, 90)]
    colours += accents
    while len(colours) < 256:
        colours.append((0, 0, 0))
    return colours


BLACK, WHITE, ORANGE, DARK, GREY, LIGHT, BODY, GLOW = range(192, 200)


def draw_splash():
    px = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        shade = int(127 * (1 - y / (HEIGHT - 1)) ** 1.2)
        for x in range(WIDTH):
            px[y][x] = shade

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            for x in range(max(0, x0), min(WIDTH, x1)):
                px[y][x] = colour

    def rounded_panel(x0, y0, x1, y1, radius, base):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + radius - x, 0, x - (x1 - 1 - radius))
                dy = max(y0 + radius - y, 0, y - (y1 - 1 - radius))
                if dx * dx + dy * dy <= radius * radius:
                    px[y][x] = base + min(63, (y - y0) * 63 // max(1, y1 - y0))

    # Title panel behind the two title lines, status panel behind the status lines.
    rounded_panel(24, 98, 414, 160, 10, 128)
    rounded_panel(56, 188, 420, 262, 8, 128)
    rect(24, 166, 414, 169, ORANGE)

    # A hand-held radio: body, display, keypad, antenna.
    rect(44, 30, 76, 88, BODY)
    rect(47, 36, 73, 50, GLOW)
    for row in range(3):
        for col in range(3):
            rect(49 + col * 8, 55 + row * 9, 54 + col * 8, 60 + row * 9, GREY)
    rect(68, 8, 72, 30, BODY)
    # Radio waves from the antenna tip.
    cx, cy = 70, 12
    for r in (12, 20, 28):
        for a in range(-50, 51):
            ang = math.radians(a)
            for w in range(2):
                x = int(cx + (r + w) * math.cos(ang))
                y = int(cy + (r + w) * math.sin(ang))
                if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                    px[y][x] = WHITE
    # A serial cable running from the radio to the right edge.
    for x in range(60, WIDTH):
        y = 88 + int(4 * math.sin((x - 60) / 18.0))
        rect(x, y, x + 1, y + 3, DARK)
    return px


def write_bmp8(path, px):
    row_size = (WIDTH + 3) & ~3
    pal = palette()
    header_size = 14 + 40 + 256 * 4
    image_size = row_size * HEIGHT
    out = bytearray()
    out += b"BM" + struct.pack("<IHHI", header_size + image_size, 0, 0, header_size)
    out += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, image_size, 2835, 2835, 256, 0)
    for r, g, b in pal:
        out += bytes((b, g, r, 0))
    for y in range(HEIGHT - 1, -1, -1):
        row = bytes(px[y]) + bytes(row_size - WIDTH)
        out += row
    path.write_bytes(bytes(out))


def icon_pixels(size):
    """RGBA rows, top first: a blue rounded square with a white radio."""
    rows = []
    s = size / 32.0
    for y in range(size):
        row = []
        for x in range(size):
            fx, fy = x / s, y / s
            inside = 1 <= fx < 31 and 1 <= fy < 31
            corner = min(fx - 1, 30 - fx, fy - 1, 30 - fy)
            if inside and corner < 4:
                dx, dy = max(0, 5 - (fx - 1)), max(0, 5 - (fy - 1))
                dx = max(dx, max(0, (fx - 26)))
                dy = max(dy, max(0, (fy - 26)))
                inside = dx * dx + dy * dy <= 25
            if not inside:
                row.append((0, 0, 0, 0))
                continue
            colour = (40, 80, 160, 255)
            if 11 <= fx < 21 and 10 <= fy < 28:
                colour = (245, 245, 245, 255)
                if 13 <= fx < 19 and 12 <= fy < 17:
                    colour = (245, 160, 40, 255)
            if 18 <= fx < 20 and 4 <= fy < 10:
                colour = (245, 245, 245, 255)
            row.append(colour)
        rows.append(row)
    return rows


def icon_image(size):
    rows = icon_pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    andmask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        andmask += bits
    return bytes(header + xor + andmask)


def write_ico(path, sizes):
    images = [icon_image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    path.write_bytes(bytes(out))


def main():
    out_dir = Path(sys.argv[1] if len(sys.argv) > 1 else "res")
    out_dir.mkdir(parents=True, exist_ok=True)
    write_bmp8(out_dir / "splash.bmp", draw_splash())
    write_ico(out_dir / "updater.ico", [32, 16])


if __name__ == "__main__":
    main()
