#!/usr/bin/env python3
"""Rewrites an .xls that LibreOffice wrote into the form Excel gives the
same sheet: LibreOffice stores 0 as the result of a formula that gives
text, Excel stores the text in a STRING record after the formula. The
formulas of the cells named on the command line (row and column, 0-based)
get their text that way; the first one's text is split over a CONTINUE
record, as Excel does for text that crosses a record's end.

usage: excel_style_xls.py IN.xls OUT.xls ROW,COL=TEXT ...
"""
import struct
import sys

END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def read_stream(data, name):
    shift = struct.unpack_from('<H', data, 0x1E)[0]
    size = 1 << shift
    sector = lambda n: data[(n + 1) * size:(n + 2) * size]
    fat_ids = [i for i in struct.unpack_from('<109I', data, 0x4C) if i != FREE]
    fat = []
    for i in fat_ids:
        fat += struct.unpack('<%dI' % (size // 4), sector(i))

    def chain(start):
        out = b''
        while start != END:
            out += sector(start)
            start = fat[start]
        return out

    directory = chain(struct.unpack_from('<I', data, 0x30)[0])
    entries = {}
    for at in range(0, len(directory), 128):
        entry = directory[at:at + 128]
        length = struct.unpack_from('<H', entry, 0x40)[0]
        if length >= 2:
            entries[entry[:length - 2].decode('utf-16-le')] = struct.unpack_from('<IQ', entry, 0x74)
    start, stream_size = entries[name]
    if stream_size >= 4096:
        return chain(start)[:stream_size]
    # A small stream: 64-byte pieces of the root's stream.
    mini_stream = chain(entries['Root Entry'][0])
    mini_fat = struct.unpack('<%dI' % (len(chain(struct.unpack_from('<I', data, 0x3C)[0])) // 4),
                             chain(struct.unpack_from('<I', data, 0x3C)[0]))
    out = b''
    while start != END:
        out += mini_stream[start * 64:(start + 1) * 64]
        start = mini_fat[start]
    return out[:stream_size]


def records(stream):
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from('<HH', stream, at)
        yield kind, stream[at + 4:at + 4 + length]
        at += 4 + length


def record(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


def rewrite(stream, texts):
    out = b''
    split = True
    for kind, body in records(stream):
        if kind == 0x0006:
            row, col = struct.unpack_from('<HH', body)
            text = texts.get((row, col))
            if text is not None:
                # A text result: type 0, then 0xFFFF in the value's last two bytes.
                body = body[:6] + b'\x00\x00\x00\x00\x00\x00\xff\xff' + body[14:]
                out += record(kind, body)
                chars = text.encode('utf-16-le')
                if split and len(text) > 1:
                    out += record(0x0207, struct.pack('<HB', len(text), 1) + chars[:2])
                    out += record(0x003C, b'\x01' + chars[2:])
                    split = False
                else:
                    out += record(0x0207, struct.pack('<HB', len(text), 1) + chars)
                continue
        out += record(kind, body)
        if kind == 0x000A and len(out) >= len(stream):
            break
    return out.ljust(max(len(out), 4096), b'\x00')


def compound_file(stream):
    """A compound file of 512-byte sectors holding one Workbook stream:
    sector 0 the allocation table, 1 the directory, then the stream."""
    size = 512
    stream_sectors = (len(stream) + size - 1) // size
    assert 2 + stream_sectors <= size // 4
    fat = [FATSECT, END] + [3 + i for i in range(stream_sectors - 1)] + [END]
    fat += [FREE] * (size // 4 - len(fat))

    def entry(name, kind, child, start, length):
        raw = name.encode('utf-16-le') + b'\x00\x00'
        return (raw.ljust(64, b'\x00') + struct.pack('<HBB', len(raw), kind, 1)
                + struct.pack('<III', FREE, FREE, child) + b'\x00' * 16 + b'\x00' * 4
                + b'\x00' * 16 + struct.pack('<IQ', start, length))

    directory = entry('Root Entry', 5, 1, END, 0) + entry('Workbook', 2, FREE, 2, len(stream))
    directory = directory.ljust(size, b'\x00')
    header = (b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1' + b'\x00' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\x00' * 6
              + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, END, 0, END, 0)
              + struct.pack('<109I', 0, *([FREE] * 108)))
    assert len(header) == 512
    return header + struct.pack('<%dI' % (size // 4), *fat) + directory + stream.ljust(stream_sectors * size, b'\x00')


def main():
    source, target = sys.argv[1], sys.argv[2]
    texts = {}
    for arg in sys.argv[3:]:
        cell, text = arg.split('=', 1)
        row, col = cell.split(',')
        texts[(int(row), int(col))] = text
    stream = read_stream(open(source, 'rb').read(), 'Workbook')
    open(target, 'wb').write(compound_file(rewrite(stream, texts)))


main()
