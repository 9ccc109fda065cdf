# The ANSI pieces the end-to-end tests convert and compare: made here, the
# same bytes on every run.
import random, struct


def sauce(title, rows, flags, comments=()):
    """Ctrl-Z, the comment block and a SAUCE record as an art editor writes them."""
    out = b"\x1a"
    if comments:
        out += b"COMNT" + b"".join(c.ljust(64) for c in comments)
    out += b"SAUCE00" + title.ljust(35) + b"katro e2e".ljust(20) + b"tests".ljust(20) + b"20261224"
    out += struct.pack("<IBBHHHHBB", 0, 1, 1, 80, rows, 0, 0, len(comments), flags)
    return out + b"IBM VGA".ljust(22, b"\0")


def piece():
    """30 rows the way scene editors write them: every colour, shading and
    half blocks, bold and blink (iCE) changes, cursor-forward gaps, full rows,
    saved and restored cursor, a tab, ESC[2J first."""
    rnd = random.Random(1996)
    out = bytearray(b"\x1b[2J\x1b[?7h\x1b[0m")
    for r in range(30):
        col = 0
        if r % 6 == 0:  # a full row, 80 cells, then the next row by itself
            for c in range(80):
                out += b"\x1b[%d;%dm" % (30 + c % 8, 40 + (c // 8) % 8) + bytes([0xB0 + c % 3])
            out += b"\x1b[0m"
            continue
        while col < 70:
            k = rnd.randrange(6)
            if k == 0:
                n = rnd.randrange(1, 6)
                out += b"\x1b[%dC" % n
                col += n
                continue
            sgr = [0] if rnd.randrange(4) == 0 else []
            if rnd.randrange(3) == 0: sgr.append(1)
            if rnd.randrange(5) == 0: sgr.append(5)
            sgr += [30 + rnd.randrange(8), 40 + rnd.randrange(8)]
            out += b"\x1b[" + b";".join(b"%d" % v for v in sgr) + b"m"
            n = rnd.randrange(1, 5)
            out += bytes(rnd.choice([0xDB, 0xDC, 0xDF, 0xDD, 0xDE, 0xB2, 0xFA, ord("k")]) for _ in range(n))
            col += n
        if r == 7:
            out += b"\x1b[s\x1b[1;75H\x1b[1;33mTOP\x1b[u"
        if r == 9:
            out += b"\x1b[0m\tT"
        out += b"\x1b[0m\r\n"
    return bytes(out) + sauce(b"katro test piece", 30, 1, [b"made by the end-to-end test"])


def dense():
    """25 full rows, no black space: blinking and bright colours everywhere,
    black blinking backgrounds too."""
    rnd = random.Random(437)
    out = bytearray()
    for r in range(25 * 80):
        sgr = [0] + ([1] if rnd.randrange(2) else []) + ([5] if rnd.randrange(2) else [])
        sgr += [30 + rnd.randrange(8), 40 + rnd.randrange(8) if rnd.randrange(3) else 40]
        out += b"\x1b[" + b";".join(b"%d" % v for v in sgr) + b"m" + bytes([rnd.choice([0xDC, 0xDF, 0xB1, ord("#")])])
    return bytes(out)
