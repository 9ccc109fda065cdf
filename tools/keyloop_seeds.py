#!/usr/bin/env python3
"""Writes the seeds of fuzz/keyloop_fuzz.cpp that reach the paths short
random inputs do not: TheDraw typing (font chooser, outline style list),
loading the ANSI piece, the save-as and overwrite questions, the dropping of
old undo steps, and the emergency copy's fallback folders.

The key of each byte is read from the fuzz target itself: a byte below 0x5f
types the character ' ' + byte, 0x5f + i presses special[i].

    python3 tools/keyloop_seeds.py   (from the source tree's root)
"""
import os
import re

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
text = open(os.path.join(SRC, "fuzz", "keyloop_fuzz.cpp")).read()
body = text.split("constexpr int special[] = {", 1)[1].split("};", 1)[0]
body = re.sub(r"//[^\n]*", "", body)
names = [n.strip() for n in body.split(",") if n.strip()]
index = {}
for i, n in enumerate(names):
    index.setdefault(n.replace("key::", "").strip("'"), i)


def k(*keys):
    """Bytes for named special keys."""
    return bytes(0x5F + index[n] for n in keys)


def t(s):
    """Bytes that type the text s (' ' .. '~')."""
    return bytes(ord(c) - 32 for c in s)


def way(n):
    """A last byte whose low two bits choose the hang-up's way (0..3): a
    harmless key (Home) with those bits, or the text key that has them."""
    for b in range(0x5F, 0xEF):
        if b & 3 == n and names[(b - 0x5F) % len(names)] in ("key::home", "key::end", "key::up", "key::down"):
            return bytes([b])
    raise SystemExit("no key for way %d" % n)


seeds = {
    # Alt-F, the last file (FONTS.TDF), its first font (the outline one),
    # the last outline style (font typing is on); typing, Enter below the
    # glyphs, Backspace; then the colour and the block fonts chosen the same
    # way, and Alt-O.
    "tdf_typing": k("alt_f", "end", "enter", "enter", "end", "enter") + t("AaBA") + k("enter")
    + t("BAB") + k("backspace", "enter") + k("alt_f", "end", "enter", "down", "enter") + t("aAa") + k("enter")
    + k("alt_f", "end", "enter", "end", "enter") + t("AAAA") + k("alt_o") + way(1),
    # Alt-L loads the ANSI piece (its SAUCE asks for iCE colours); edits;
    # saved as ANSI under a new name, then again over it (the overwrite
    # question), then over the piece itself as heart code (which asks
    # whether to lose what heart code cannot keep), then Alt-K and undo back
    # through the load.
    "ansi_piece_save_as": k("alt_l") + t("PIECE.ANS") + k("enter") + t("edit") + k("down", "down") + t("more")
    + k("alt_s", "y", "n") + t("OUT.ANS") + k("enter") + t("a")
    + k("alt_s", "y", "n") + t("OUT.ANS") + k("enter", "y") + t("a")
    + k("alt_s", "y", "y") + t("w") + t("y")
    + k("alt_k", "alt_backspace", "alt_backspace", "alt_backspace", "alt_r") + t("x") + way(2),
    # A heart-code file loaded, a new name that exists refused then taken.
    "heart_overwrite": k("alt_l") + t("ART.MSG") + k("enter") + t("typed") + k("alt_s", "y", "n") + t("ART.MSG")
    + k("enter", "n") + k("alt_s", "y", "n") + t("ART.MSG") + k("enter", "y") + t("i") + t("y") + t("z") + way(3),
    # Many steps (rows typed, the screen cleared) past the small undo bound
    # the fuzzer sets, then undo and redo through what is left.
    "undo_trimmed": (t("The quick brown fox jumps over the lazy dog 0123456789 " * 2) + k("enter")) * 30
    + (k("alt_c", "y") + t("cleared and typed again") + k("enter")) * 20
    + k("alt_backspace") * 60 + k("alt_r") * 30 + t("end") + way(1),
}
out = os.path.join(SRC, "fuzz", "seeds", "keyloop_fuzz")
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    print("%s: %d bytes" % (name, len(data)))
