#!/usr/bin/env python3
# Runs of one glyph reach the real terminal whole: line-drawing and block
# characters typed with the F-keys, and a picker's frame.
import os
from katro_tmux import Session, check, e2e_args

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(b"[KATRO]\r\nCOLOR[0] = 7\r\nDefault Dir = *.*\r\n")
for term in ("tmux-256color", "xterm-256color", "screen"):
    s = Session(katro, work, env={"TERM": term})
    try:
        s.wait_for("Set 1 :")
        s.keys(*["F5"] * 30)
        s.text("xxxxxxxxxx")
        s.keys("M-F6", *["F4"] * 12)
        s.wait_for("\u2500" * 30 + "x" * 10 + "\u2588" * 12)
        s.keys("M-l")
        s.wait_for("Filename:")
        s.keys("Enter")
        s.wait_for("*.*")
        rows = s.rows()
        check(rows[10].startswith(" " * 10 + "\u250c\u2500\u2500\u2500") and rows[10].rstrip().endswith("\u2500\u2510")
              and len(rows[10].rstrip()) == 71, "%s: picker top edge: %r" % (term, rows[10]), s)
        check(rows[20].rstrip() == " " * 10 + "\u2514" + "\u2500" * 59 + "\u2518",
              "%s: picker bottom edge: %r" % (term, rows[20]), s)
        s.keys("Escape")
    finally:
        s.close()
print("glyphs e2e: passed")
