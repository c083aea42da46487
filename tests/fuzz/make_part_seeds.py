#!/usr/bin/env python3
"""Cuts the whole-file seeds into the part form the xlsx and ods targets
also take: the XML parts joined by the byte 0x01 (see xlsx_fuzz.cpp and
ods_fuzz.cpp). Run from tests/fuzz after make_xlsx_seeds.c."""
import pathlib
import zipfile

here = pathlib.Path(__file__).resolve().parent
XLSX = ["xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
        "xl/sharedStrings.xml", "xl/styles.xml"]
ODS = ["content.xml", "settings.xml"]


def cut(src, names, dst):
    with zipfile.ZipFile(src) as z:
        have = set(z.namelist())
        parts = [z.read(n) if n in have else b"" for n in names]
    dst.write_bytes(b"\x01".join(parts))


for name in ("members", "inline"):
    cut(here / "corpus/xlsx" / f"{name}.xlsx", XLSX, here / "corpus/xlsx" / f"{name}.parts")
for name in ("members", "members_tail"):
    cut(here.parent / "data" / f"{name}.ods", ODS, here / "corpus/ods" / f"{name}.parts")
