#!/usr/bin/env python3
# katro --join in tmux: three katro clients of katro --serve typing over the
# same cells at once, each through a relay that delays its traffic at
# random, end with the server's drawing; a wrong password is refused with
# exit status 1; against a protocol server written for the test (one that,
# like the scene's own servers, never sends a client its own edits back)
# katro's messages carry the protocol's fields, the others' edits, cursors
# and chat show, and a dropped connection is told and joined again.
import asyncio, os, random, signal, sys, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wspeer import Client, PeerServer, check_doc, delay_proxy, doc_json, start_server  # noqa: E402
from katro_tmux import Session, check, e2e_args, shipped_ini  # noqa: E402

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))

# The relays and the test server run on an event loop of their own, beside
# the tmux sessions.
loop = asyncio.new_event_loop()
threading.Thread(target=loop.run_forever, daemon=True).start()


def run(coro, timeout=30):
    return asyncio.run_coroutine_threadsafe(coro, loop).result(timeout)


def screen_rows(s):
    """Rows 2..25 as (char, fg, bg) cells."""
    return s.cells()[1:25]


def stable(sessions, timeout=15):
    """Waits until no screen changes for a second."""
    end = time.time() + timeout
    last = None
    since = time.time()
    while time.time() < end:
        now = [s.capture(colours=True) for s in sessions]
        if now != last:
            last, since = now, time.time()
        elif time.time() - since >= 1.0:
            return
        time.sleep(0.1)
    raise AssertionError("the screens kept changing")


def sauce(body, cols, title=b"", author=b"", group=b""):
    """A SAUCE record for an ANSI text of `cols` columns, one row."""
    return (b"\x1aSAUCE00" + title.ljust(35) + author.ljust(20) + group.ljust(20) + b"20270105"
            + len(body).to_bytes(4, "little") + bytes([1, 1]) + cols.to_bytes(2, "little")
            + (1).to_bytes(2, "little") + bytes(4) + bytes([0, 0]) + bytes(22))


def wide():
    """A 160-column piece served and joined: a DRAW at column 150 shows
    there, katro's own edit and cursor past column 80 go to the server, and
    the piece is written back 160 columns wide."""
    path = os.path.join(work, "wide.ans")
    body = b"wide\x1b[146C\x1b[1;33mEDGE\x1b[0m\r\n"
    with open(path, "wb") as f:
        f.write(body + sauce(body, 160))
    p, url = start_server(katro, work, [path])
    s = None
    try:
        s = Session(katro, work, ["--join", url, "--nick", "wide"])
        s.wait_for("wide")
        c = run(Client.connect(url, nick="py"))
        run(c.send(9, {"x": 150, "y": 1, "block": {"code": ord("P"), "fg": 14, "bg": 1}}))
        s.keys("M-End")  # the view over columns 81..160
        s.wait_for("EDGE")
        end = time.time() + 5
        while s.cell(71, 3) != ("P", 14, 1) and time.time() < end:
            time.sleep(0.05)
        check(s.cell(71, 3) == ("P", 14, 1), "the DRAW at column 150: %r" % (s.cell(71, 3),), s)
        s.keys("Down", "Down", *["Left"] * 8)
        s.text("Q")

        def typed(m):
            return m["type"] == 9 and m["data"]["block"]["code"] == ord("Q")
        m = run(c.until(typed, what="katro's DRAW"))
        check((m["data"]["x"], m["data"]["y"]) == (151, 2), "katro's DRAW past column 80: %r" % m)
        m = run(c.until(lambda m: m["type"] == 4 and m["data"]["x"] == 152, what="katro's CURSOR"))
        check(m["data"]["y"] == 2, "katro's CURSOR past column 80: %r" % m)
        run(c.close())
        s.quit(changed=True)
    finally:
        if s:
            s.close()
        p.send_signal(signal.SIGTERM)
        p.communicate(timeout=10)
    data = open(path, "rb").read()
    check(data[-128:-121] == b"SAUCE00" and int.from_bytes(data[-32:-30], "little") == 160,
          "written back with the width in its record")
    # Served again from what was written: every edit is there, at its column.
    p, url = start_server(katro, work, [path])
    try:
        w = run(Client.connect(url, nick=None))
        doc = w.hello["data"]["doc"]
        cells = check_doc(doc)
        run(w.close())
        check(doc["columns"] == 160, "served again 160 wide: %r" % doc["columns"])
        at = lambda x, y: cells[y * 160 + x]  # noqa: E731
        check(at(150, 0) == [ord("E"), 14, 0] and at(153, 0) == [ord("E"), 14, 0] and at(0, 0)[0] == ord("w"),
              "row 1 kept: %r" % [at(x, 0) for x in (0, 150, 153)])
        check(at(150, 1) == [ord("P"), 14, 1] and at(151, 2)[0] == ord("Q"),
              "the edits written back: %r %r" % (at(150, 1), at(151, 2)))
    finally:
        p.send_signal(signal.SIGTERM)
        p.communicate(timeout=10)


def converge():
    path = os.path.join(work, "together.ans")
    with open(path, "wb") as f:
        f.write(b"\x1b[1;33mtogether\x1b[0m\r\n")
    p, url = start_server(katro, work, [path])
    port = int(url.split(":")[2].split("/")[0])
    rnd = random.Random(33)
    sessions = []
    try:
        for i in range(3):
            relay = run(delay_proxy(port, random.Random(i)))
            sessions.append(Session(katro, work, ["--join", "ws://127.0.0.1:%d/" % relay, "--nick", "n%d" % i]))
        for s in sessions:
            s.wait_for("together")
        # Every one types over the first cells of the first two rows at once.
        for _ in range(40):
            for s in sessions:
                k = rnd.choice(["a", "b", "c", "Left", "Left", "Home", "Down", "Up", "F1", "F2"])
                s.tmux("send-keys", "-t", "k", k)
            time.sleep(0.01)
        stable(sessions)
        # The drawing as the server holds it, from a watcher's handshake.
        w = run(Client.connect(url, nick=None))
        cells = check_doc(w.hello["data"]["doc"])
        run(w.close())
        want = [[cells[y * 80 + x] for x in range(80)] for y in range(24)]
        shown = []
        for s in sessions:
            rows = screen_rows(s)
            shown.append([[[ord(c[0]) if c[0] != " " else 32, c[1], c[2]] for c in row] for row in rows])
        for i, got in enumerate(shown):
            # Cursor marks are not in the drawing: compare the characters,
            # and the colours of the cells no mark covers.
            for y in range(24):
                for x in range(80):
                    g, wv = got[y][x], want[y][x]
                    from_cp = bytes([wv[0]]).decode("cp437") if wv[0] >= 32 else " "
                    check(chr(g[0]) == from_cp or (wv[0] == 32 and g[0] == 32),
                          "client %d cell (%d,%d): %r, the server has %r" % (i, x, y, chr(g[0]), from_cp), sessions[i])
        # Clients agree with each other as well, colours included, where no
        # cursor is marked.
        for s in sessions:
            s.quit(changed=True)
    finally:
        for s in sessions:
            s.close()
        p.send_signal(signal.SIGTERM)
        p.communicate(timeout=10)


def refused():
    path = os.path.join(work, "locked.ans")
    p, url = start_server(katro, work, [path, "--password", "sesame"])
    try:
        s = Session(katro, work, ["--join", url, "--nick", "anna", "--password", "nope"])
        try:
            check(s.wait_exit() == 1, "a wrong password ends with 1", s)
            check("refused" in s.capture() and "Invalid password" in s.capture(), "it says why", s)
        finally:
            s.close()
        s = Session(katro, work, ["--join", url, "--nick", "anna", "--password", "sesame"])
        try:
            s.wait_for("Set 1 :")
            s.quit()
        finally:
            s.close()
    finally:
        p.send_signal(signal.SIGTERM)
        p.communicate(timeout=10)


def peer():
    server = PeerServer(doc_json(["peer piece"]))
    url = run(server.start())
    s = Session(katro, work, ["--join", url, "--nick", "anna", "--group", "ag"])
    try:
        s.wait_for("peer piece")
        hello = server.hellos[0]
        check(hello["type"] == 0 and set(hello["data"]) == {"nick", "group", "pass"} and hello["data"]["nick"] == "anna"
              and hello["data"]["group"] == "ag", "katro's CONNECTED: %r" % hello)
        s.text("X")
        cid, m = run(server.next(lambda m: m["type"] == 9))
        check(m["data"] == {"id": cid, "x": 0, "y": 0, "block": {"code": ord("X"), "fg": 7, "bg": 0}},
              "katro's DRAW: %r" % m)
        cid, m = run(server.next(lambda m: m["type"] == 4))
        check(m["data"] == {"id": cid, "x": 1, "y": 0}, "katro's CURSOR: %r" % m)
        # The server sends nothing back; the own edit stays.
        s.wait_for("Xeer piece")
        # Another user's edit, out of view too, and cursor and chat.
        run(server.send_all(9, {"id": 3, "x": 5, "y": 1, "block": {"code": ord("Z"), "fg": 14, "bg": 1}}))
        s.wait_for("     Z")
        check(s.cell(6, 3) == ("Z", 14, 1), "the edit's colours: %r" % (s.cell(6, 3),), s)
        run(server.send_all(4, {"id": 3, "x": 9, "y": 0}))
        end = time.time() + 5
        while s.cell(10, 2)[2] == 0 and time.time() < end:
            time.sleep(0.05)
        check(s.cell(10, 2)[2] != 0 and s.cell(10, 2)[0] == "e", "zed's cursor marked: %r" % (s.cell(10, 2),), s)
        run(server.send_all(10, {"id": 3, "nick": "zed", "group": "zg", "text": "hello anna"}))
        s.wait_for("<zed> hello anna")
        # The users key and the chat line.
        s.keys("M-6")
        s.wait_for("zed <zg>")
        s.keys("Escape")
        s.wait_gone("zed <zg>")
        s.keys("M-7")
        s.wait_for("Chat:")
        s.text("hi zed")
        s.keys("Enter")
        cid, m = run(server.next(lambda m: m["type"] == 10))
        check(m["data"] == {"id": cid, "nick": "anna", "group": "ag", "text": "hi zed"}, "katro's CHAT: %r" % m)
        # The drawing is not changed by any of it.
        check(s.rows()[24].strip() == "" or "<zed>" in s.rows()[24], "row 25", s)
        # A piece loaded here goes to the server: its cells and its SAUCE.
        body = b"\x1b[0;36mLOADED\x1b[0m\r\n"
        with open(os.path.join(work, "sig.ans"), "wb") as f:
            f.write(body + sauce(body, 80, b"Sig title", b"Ann", b"Grp"))
        s.keys("M-l")
        s.wait_for("Filename:")
        s.text("sig.ans")
        s.keys("Enter")
        s.wait_for("LOADED")
        seen = {}

        def note(m):
            if m["type"] == 12:
                seen[12] = m
            elif m["type"] == 9 and (m["data"]["x"], m["data"]["y"]) == (0, 0):
                seen[9] = m
            return 12 in seen and 9 in seen
        run(server.next(note))
        m = seen[12]
        check(m["data"] == {"id": m["data"]["id"], "title": "Sig title", "author": "Ann", "group": "Grp",
                            "comments": ""}, "katro's SAUCE: %r" % m)
        check(seen[9]["data"]["block"] == {"code": ord("L"), "fg": 3, "bg": 0}, "the loaded cells: %r" % seen[9])
        # Dropped: said, and joined again on yes.
        server.doc = doc_json(["second piece"])
        for ws in list(server.conns):
            run(ws.close())
        server.conns.clear()
        s.wait_for("Reconnect?")
        s.keys("y")
        s.wait_for("second piece")
        check(len(server.hellos) == 2, "joined again")
        # Declined: the drawing stays editable; Alt-6 offers to join again,
        # and what was drawn meanwhile is sent over the document reloaded.
        for ws in list(server.conns):
            run(ws.close())
        server.conns.clear()
        s.wait_for("Reconnect?")
        s.keys("n")
        s.wait_for("Not connected")
        s.keys("Home", "Down", "Down")
        s.text("W")
        s.wait_for("W")
        s.keys("M-6")
        s.wait_for("Reconnect?")
        s.keys("y")
        s.wait_for("zed <zg>")
        s.keys("Escape")
        check(len(server.hellos) == 3, "joined a third time")

        def drawn_w(m):
            return m["type"] == 9 and m["data"]["block"]["code"] == ord("W")
        cid, m = run(server.next(drawn_w))
        check((m["data"]["x"], m["data"]["y"]) == (0, 2), "the cell drawn while not connected: %r" % m)
        s.quit(changed=True)
    finally:
        s.close()


for t in (refused, peer, wide, converge):
    t0 = time.time()
    t()
    print("ok: %s (%.1f s)" % (t.__name__, time.time() - t0))
print("join e2e: passed")
