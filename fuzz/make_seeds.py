#!/usr/bin/env python3
"""Writes the seed corpora: real-looking INI files in each encoding the load
reads, and the awkward corners of the format. Run once; the files are kept."""
import os

here = os.path.dirname(os.path.abspath(__file__))

settings = (
    "; settings of the demo\r\n"
    "[General]\r\n"
    "Language=English\r\n"
    "LastFile=C:\\Users\\demo\\Documents\\notes.ini\r\n"
    "Width = 800\r\n"
    "\r\n"
    "[Window]\r\n"
    "Left=10\r\nTop=20\r\nMaximized=0\r\n"
    "\r\n"
    "[Recent]\r\n"
    "File1=a.ini\r\nFile2=b.ini\r\n"
)
international = (
    "[Caf\u00e9]\n"
    "Name=Stra\u00dfe \u20ac 5\n"
    "\u4e2d\u6587=\u503c\n"
    "Smile=\U0001F600\n"
    "[\u00c9t\u00e9]\n"
    "k=v\n"
)
corners = (
    "lead=ignored\n"
    "[]\n=empty ident\nk=\nk==v\nk=v=w\n  \n;comment\n#hash\n"
    "[a]b]\n[[a]]\n[ s ]\n [x]\n[y] \n[\n]\n"
    "[dup]\nk=1\nk=2\n[dup]\nk=3\nother=4\n"
)
files = {
    "ascii_crlf.ini": settings.encode("ascii"),
    "ascii_lf.ini": settings.replace("\r\n", "\n").encode("ascii"),
    "corners.ini": corners.encode("ascii"),
    "utf8_mark.ini": b"\xef\xbb\xbf" + international.encode("utf-8"),
    "utf8_plain.ini": international.encode("utf-8"),
    "utf16le.ini": b"\xff\xfe" + international.encode("utf-16-le"),
    "utf16be.ini": b"\xfe\xff" + international.encode("utf-16-be"),
    "cp1252.ini": "[Caf\u00e9]\r\nPrice=5 \u20ac\r\nQuote=\u201chi\u201d\r\n".encode("cp1252")
                  + b"Undefined=\x81\x8d\x8f\x90\x9d\r\n",
    "utf8_mark_invalid.ini": b"\xef\xbb\xbf[s]\r\nk=\xc0\xaf\r\n",
    "utf16le_lone_surrogate.ini": b"\xff\xfe" + "[s]\r\nk=".encode("utf-16-le") + b"\x00\xd8"
                                  + "\r\n[t]\r\n".encode("utf-16-le") + b"x",
    "line_breaks.ini": b"[s]\ra=1\n\rb=2\r\n\n[t]\rc=3",
    "nul_inside.ini": b"[s]\r\na=1\r\nb=2\x00\r\nc=3\r\n",
    "header_only.ini": b"[only]",
}

for target in ("load_queries", "save_round_trip", "operations", "edit_invariant"):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
