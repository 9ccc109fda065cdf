#!/usr/bin/env python3
# The block command in the real binary: mark a block, move it, copy it with
# stamps, box it, and read the screen back.
import os
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))

def rows_at(s, x, y, n):
    """n cells from (x, y), 1-based, as text."""
    return s.rows()[y - 1].ljust(80)[x - 1:x - 1 + n]

s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    s.text("ABC")
    s.keys("Home", "Down")
    s.text("DEF")
    s.keys("Home", "Up")
    s.wait_for("(1,1)")

    # Mark (1,2)-(3,3) and move it 4 right, 2 down.
    # A burst of keys while marking (a held arrow key): the mark shows up to
    # the cursor once they are in.
    s.keys("M-b")
    s.wait_for("MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts")
    s.keys(*["Right"] * 7, *["Down"] * 3)
    s.settle()
    g = s.cells(blanks=True)
    check(all(g[y - 1][x - 1][2] == 7 for x in range(1, 9) for y in range(2, 6)) and g[4][8][2] == 0
          and g[5][7][2] == 0, "the burst's mark reaches (8,5): %r" % (g[4][7],), s)
    s.keys("Escape")
    s.wait_for("Set 1 :")
    s.keys("Home", "Up", "Up", "Up", "Up")
    s.wait_for("(1,1)")
    s.keys("M-b")
    # While marking, the cells marked so far show inverted, and only they.
    s.wait_for("MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts")
    s.keys("Right", "Right", "Down")
    s.settle()
    check(s.cell(1, 2) == ("A", 0, 7) and s.cell(3, 3) == ("F", 0, 7), "the mark shows inverted: %r %r"
          % (s.cell(1, 2), s.cell(3, 3)), s)
    check(s.cell(4, 2)[1:] == (7, 0) and s.cell(1, 4)[1:] == (7, 0), "outside the mark as it is", s)
    s.keys("Space")
    s.wait_for("BLOCK: [M]ove, [C]opy, [B]ox, [F]ill, f[O]nt, [D]elete, [Q]uit.")
    s.settle()
    check(s.cell(1, 2) == ("A", 0, 7) and s.cell(3, 3) == ("F", 0, 7),
          "the mark stays while the menu waits: %r" % (s.cell(1, 2),), s)
    s.keys("m")
    s.wait_for("MOVE BLOCK: [ENTER], [ESC].")
    s.keys("Right", "Right", "Right", "Right", "Down", "Down")
    s.settle()
    # While it moves, the block's frame (here every cell of a 3 x 2 block)
    # shows where it is.
    check(s.cell(5, 4) == ("A", 0, 7) and s.cell(7, 5) == ("F", 0, 7) and s.cell(8, 4)[1:] == (7, 0),
          "the carried block's frame shows: %r" % (s.cell(5, 4),), s)
    s.keys("Enter")
    s.wait_for("Set 1 :")
    s.settle()
    check(rows_at(s, 1, 2, 3) == "   " and rows_at(s, 1, 3, 3) == "   ", "the old place is blank", s)
    check(rows_at(s, 5, 4, 3) == "ABC" and rows_at(s, 5, 5, 3) == "DEF", "the block at (5,4)", s)
    check(s.cell(5, 4) == ("A", 7, 0), "the block keeps its colours: %r" % (s.cell(5, 4),), s)
    check(s.rows()[0].startswith("(3,2)"), "the status line is back, cursor at the second corner", s)

    # Mark it again from its top-left corner, copy it 10 right, stamp, 5
    # down, stamp, 10 right, Enter: the block and three copies.
    s.keys("Right", "Right", "Down")
    s.wait_for("(5,3)")
    s.keys("M-b", "Right", "Right", "Down", "Space", "c")
    s.wait_for("COPY BLOCK: [S]tamp, [ENTER], [ESC].")
    s.keys(*["Right"] * 10, "s", *["Down"] * 5, "S", *["Right"] * 10, "Enter")
    s.wait_for("Set 1 :")
    s.settle()
    for x, y in [(5, 4), (15, 4), (15, 9), (25, 9)]:
        check(rows_at(s, x, y, 3) == "ABC" and rows_at(s, x, y + 1, 3) == "DEF",
              "a copy at (%d,%d)" % (x, y), s)

    # A copy with stamps, then ESC: no stamp stays.
    before = s.rows()[1:]
    s.keys("M-b", "Space", "c", "Right", "s", "Right", "s", "Escape")
    s.wait_for("Set 1 :")
    s.settle()
    check(s.rows()[1:] == before, "ESC takes the stamps away", s)

    # A double box around (14,3)-(18,6), the copy inside untouched.
    s.keys(*["Right"] * 7, "Up", "Up")  # from the last second corner, (7,5)
    s.wait_for("(14,2)")
    s.keys("M-b", *["Right"] * 4, *["Down"] * 3, "Space", "b")
    s.wait_for("BOX TYPE: [S]ingle, [D]ouble, Mixed[1], Mixed[2], [T]hick, [N]one, [Q]uit.")
    s.keys("d")
    s.wait_for("Set 1 :")
    s.settle()
    check(rows_at(s, 14, 3, 5) == "╔═══╗", "box top: %r" % rows_at(s, 14, 3, 5), s)
    check(rows_at(s, 14, 4, 5) == "║ABC║" and rows_at(s, 14, 5, 5) == "║DEF║", "box sides", s)
    check(rows_at(s, 14, 6, 5) == "╚═══╝", "box bottom", s)

    s.quit(changed=True)
finally:
    s.close()
print("block e2e: passed")
