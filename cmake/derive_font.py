#!/usr/bin/python3
"""Derives a bundled face from an installed free font.

The derived face carries the family name that the site's settings ask for
(every name record that names the family or the face is replaced), keeps the
outlines and the licence records of its source, and can draw the ASCII digits
with the Persian digit shapes of the same font. Embedded bitmaps of the source
are left out, so that every size is drawn and measured from the outlines.

    derive_font.py SOURCE OUTPUT FAMILY [--persian-digits]
"""
import sys

from fontTools.ttLib import TTFont

FAMILY_NAME_IDS = (1, 4, 6, 16, 21)  # family, full name, PostScript name, typographic family, WWS family
SUBFAMILY_NAME_IDS = (2, 17)
PERSIAN_ZERO = 0x06F0
# Embedded bitmap strikes and their index. Titr carries strikes for 11 to 16
# pixels whose line metrics are zero: at those sizes the face measured its
# lines one em high with nothing below the baseline, and labels cut off the
# lower half of their letters.
BITMAP_TABLES = ("EBDT", "EBLC", "EBSC", "CBDT", "CBLC", "sbix")


def rename(font, family):
    postscript = "".join(ch for ch in family if ch.isalnum() or ch in "-_") or "Bundled"
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    for record in list(names.names):
        if record.nameID == 1 or record.nameID == 4:
            record.string = family
        elif record.nameID == 6:
            record.string = postscript
        elif record.nameID == 2:
            record.string = "Regular"
        elif record.nameID == 3:
            record.string = postscript + "-derived"


def persian_digits(font):
    remapped = 0
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for offset in range(10):
            glyph = table.cmap.get(PERSIAN_ZERO + offset)
            if glyph:
                table.cmap[0x30 + offset] = glyph
                remapped += 1
    if remapped == 0:
        raise SystemExit("the source font has no Persian digits")


def drop_bitmaps(font):
    for tag in BITMAP_TABLES:
        if tag in font:
            del font[tag]


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    source, output, family = argv[1], argv[2], argv[3]
    font = TTFont(source)
    rename(font, family)
    drop_bitmaps(font)
    if "--persian-digits" in argv[4:]:
        persian_digits(font)
    font.save(output)


if __name__ == "__main__":
    main(sys.argv)
