#!/usr/bin/env python3
"""Scales the program's pixel-art icon (an 8-bit RGBA PNG) to larger PNGs, each pixel an N x N
square, so every size stays crisp. Usage: scale-icon.py SOURCE.png SIZE:OUTPUT.png ..."""
import struct
import sys
import zlib


def read_rgba(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    chunks, at = {}, 8
    idat = b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IDAT':
            idat += body
        else:
            chunks.setdefault(kind, body)
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    if depth != 8 or colour != 6 or interlace:
        sys.exit(f'{path}: only 8-bit RGBA PNGs without interlacing are read')
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def write_rgba(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\0' + row for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    width, height, rows = read_rgba(sys.argv[1])
    for target in sys.argv[2:]:
        size, _, output = target.partition(':')
        scale = int(size) // width
        if scale < 1 or int(size) != width * scale or width != height:
            sys.exit(f'{target}: the size must be a whole multiple of {width}')
        scaled = []
        for row in rows:
            line = b''.join(row[x * 4:x * 4 + 4] * scale for x in range(width))
            scaled += [line] * scale
        write_rgba(output, width * scale, height * scale, scaled)


main()
