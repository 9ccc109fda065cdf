#!/usr/bin/env python3
# katro --serve against a protocol client written for the test: the
# handshake and every message type relayed as the protocol has it, each
# DRAW sent to its sender too, the password for connections with and
# without a nick, bad messages and a flood, and FILE written back (on a
# timer only when changed, and whole on SIGTERM while clients draw).
import asyncio, os, random, signal, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wspeer import Client, Fail, check, check_doc, start_server  # noqa: E402
from katro_tmux import e2e_args  # noqa: E402

katro, src, work = e2e_args()
ART = b"\x1b[1;31mHello\x1b[0m\r\n"


def fresh(name="art.ans", data=ART):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def text_of(path):
    """The rows of an ANSI file as katro --convert gives them in ASCII."""
    conv = path + ".asc"
    subprocess.run([katro, "--convert", path, conv], check=True, cwd=work)
    return open(conv, "rb").read().decode("cp437").split("\r\n")


def stop(p, sig=signal.SIGTERM):
    p.send_signal(sig)
    try:
        out, err = p.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        raise Fail("katro --serve did not end on %s" % sig)
    return p.returncode, err


async def protocol():
    path = fresh()
    p, url = start_server(katro, work, [path])
    try:
        check(url.endswith("/art.ans"), "the path is the file's name: " + url)
        a = await Client.connect(url, "anna", "grp")
        d = a.hello["data"]
        check(set(d) >= {"id", "doc", "users", "chat_history", "status"}, "handshake fields %s" % sorted(d))
        cells = check_doc(d["doc"])
        check(d["doc"]["columns"] == 80 and d["doc"]["rows"] == 25, "80 x 25")
        check(cells[0] == [ord("H"), 12, 0] and cells[4] == [ord("o"), 12, 0], "the file's cells: %r" % cells[:5])
        check(d["users"] == [] and d["chat_history"] == [], "nobody yet")
        # "/" reaches the same drawing.
        b = await Client.connect(url.rsplit("/", 1)[0] + "/", "bert", "")
        check([u["nick"] for u in b.hello["data"]["users"]] == ["anna"], "bert sees anna")
        j = await a.until(lambda m: m["type"] == 2, what="JOIN")
        check(j["data"] == {"id": b.id, "nick": "bert", "group": "", "status": 0}, "JOIN %r" % j)
        # A watcher: the document, no users, and nobody told.
        v = await Client.connect(url, nick=None)
        check(set(v.hello["data"]) >= {"id", "doc"} and "users" not in v.hello["data"], "watcher's handshake")

        # DRAW: to everyone, the sender included, with the sender's id.
        await a.send(9, {"x": 3, "y": 2, "block": {"code": 219, "fg": 14, "bg": 1}})
        for c in (a, b, v):
            m = await c.until(lambda m: m["type"] == 9, what="DRAW")
            check(m["data"] == {"id": a.id, "x": 3, "y": 2, "block": {"code": 219, "fg": 14, "bg": 1}}, "DRAW %r" % m)
        # CURSOR-like: the others with a nick, not the sender.
        for t, data in ((4, {"x": 1, "y": 2}), (5, {"x": 3, "y": 4}), (7, {"x": 5, "y": 6}), (8, {}), (18, {}),
                        (19, {}), (20, {}),
                        (17, {"blocks": {"columns": 1, "rows": 1, "data": [{"code": 65, "fg": 7, "bg": 0}]}})):
            await a.send(t, data)
            m = await b.until(lambda m: m["type"] == t, what="relayed type %d" % t)
            check(m["data"] == dict(data, id=a.id), "type %d relayed as %r" % (t, m))
        check(not [m for m in await a.quiet() if m["type"] in (4, 5, 7, 8, 17, 18, 19, 20)], "nothing back to anna")
        check(not [m for m in await v.quiet(0.1) if m["type"] in (4, 5, 7, 8)], "nor to the watcher")
        # To all, the sender included.
        for t, data in ((10, {"text": "hi"}), (11, {"status": 1}),
                        (12, {"title": "T", "author": "A", "group": "G", "comments": "one\ntwo"}),
                        (13, {"value": True}), (14, {"value": True}), (15, {"font_name": "IBM VGA"}),
                        (16, {"columns": 80, "rows": 30})):
            await a.send(t, data)
            for c in (a, b):
                m = await c.until(lambda m: m["type"] == t, what="type %d" % t)
                want = dict(data, id=a.id)
                if t == 10:
                    want.update(nick="anna", group="grp")
                check(m["data"] == want, "type %d sent as %r" % (t, m))
        await b.close()
        m = await a.until(lambda m: m["type"] == 3, what="LEAVE")
        check(m["data"] == {"id": b.id}, "LEAVE %r" % m)
        c = await Client.connect(url, "carl")
        h = c.hello["data"]["chat_history"]
        check(len(h) == 1 and h[0]["text"] == "hi" and h[0]["nick"] == "anna" and "time" in h[0], "history %r" % h)
        check(c.hello["data"]["doc"]["rows"] == 30 and c.hello["data"]["doc"]["title"] == "T", "stored fields")
        for x in (a, c, v):
            await x.close()
    finally:
        status, err = stop(p)
    check(status == 0, "ended with 0 on SIGTERM: %d %s" % (status, err))
    data = open(path, "rb").read()
    check(data.startswith(b"\x1b[") and b"Hello" in data and b"SAUCE00T" in data, "written with SAUCE: %r" % data[-140:])
    # And it is served as written.
    p, url = start_server(katro, work, [path, "--path", "piece"])
    try:
        check(url.endswith("/piece"), url)
        a = await Client.connect(url)
        d = a.hello["data"]["doc"]
        check(d["title"] == "T" and d["comments"] == "one\ntwo" and d["ice_colors"] is True and d["rows"] == 30,
              "read back: %r" % {k: d[k] for k in ("title", "comments", "ice_colors", "rows")})
        check(check_doc(d)[2 * 80 + 3] == [219, 14, 1], "the drawn cell")
        await a.close()
        # Another path is closed.
        try:
            await Client.connect(url.rsplit("/", 1)[0] + "/other")
            raise Fail("an unknown path was served")
        except (OSError, websockets_errors()):
            pass
    finally:
        stop(p)


def websockets_errors():
    import websockets
    return websockets.exceptions.WebSocketException


async def passwords():
    path = fresh("pw.ans")
    p, url = start_server(katro, work, [path, "--password", "sesame"])
    try:
        for nick in ("anna", None):
            for pw, ok in (("sesame", True), ("wrong", False), (None, False), ("", False)):
                c = await Client.connect(url, nick, password=pw, expect_ok=False)
                check((c.hello["type"] == 0) == ok, "nick %r password %r: %r" % (nick, pw, c.hello))
                if not ok:
                    check(c.hello["data"].get("reason") == "Invalid password", "the reason %r" % c.hello)
                    # The refused connection draws nothing and is closed.
                    try:
                        await c.send(9, {"x": 0, "y": 0, "block": {"code": 65, "fg": 7, "bg": 0}}, with_id=False)
                        await asyncio.wait_for(c.ws.recv(), 2)
                        raise Fail("a refused connection got more")
                    except (websockets_errors(), asyncio.TimeoutError):
                        pass
                await c.close()
        w = await Client.connect(url, "anna", password="sesame")
        check(check_doc(w.hello["data"]["doc"])[0] == [ord("H"), 12, 0], "nothing drawn by the refused")
        await w.close()
    finally:
        stop(p)
    check(open(path, "rb").read() == ART, "nothing changed, nothing written")


async def bad_and_flood():
    path = fresh("bad.ans")
    p, url = start_server(katro, work, [path])
    try:
        a = await Client.connect(url, "anna")
        b = await Client.connect(url, "bert")
        for t in ("not json", "[1,2]", '{"type":99,"data":{}}', '{"type":9,"data":{"x":80,"y":0,"block":'
                  '{"code":65,"fg":7,"bg":0}}}', '{"type":9,"data":{"x":0,"y":0,"block":{"code":65,"fg":16,"bg":0}}}',
                  '{"type":9,"data":{"x":0,"y":0,"block":{"code":300,"fg":1,"bg":0}}}',
                  '{"type":11,"data":{"status":9}}', "[" * 100000,
                  '{"type":10,"data":{"text":"' + "x" * (1 << 20) + '"}}'):
            await a.ws.send(t)
        check(not [m for m in await b.quiet(0.3) if m["type"] in (9, 10, 11)], "nothing relayed of the bad ones")
        # The sender is still served.
        await a.send(9, {"x": 1, "y": 0, "block": {"code": 66, "fg": 2, "bg": 0}})
        await a.until(lambda m: m["type"] == 9, what="DRAW after the bad ones")
        # A flood from anna: bert's edits still come through at once, anna's
        # are slowed.
        n = 12000
        b.got = []
        t0 = time.monotonic()

        async def flood():
            for i in range(n):
                await a.send(4, {"x": i % 80, "y": 0})

        task = asyncio.ensure_future(flood())
        await asyncio.sleep(0.2)
        t1 = time.monotonic()
        await b.send(9, {"x": 2, "y": 0, "block": {"code": 67, "fg": 3, "bg": 0}})
        await b.until(lambda m: m["type"] == 9 and m["data"]["x"] == 2, timeout=5, what="bert's DRAW in the flood")
        answered = time.monotonic() - t1
        while sum(1 for m in b.got if m["type"] == 4) < n:
            await b.recv(10)
        took = time.monotonic() - t0
        await task
        check(answered < 2.0, "bert answered within 2 s during the flood: %.2f s" % answered)
        check(took > 2.5, "anna's %d messages were slowed: %.2f s" % (n, took))
        for c in (a, b):
            await c.close()
    finally:
        status, err = stop(p)
    check("bad messages ignored" in err, "the bad messages were counted: %r" % err)
    first = text_of(path)[0]
    check(first == "HBClo", "only the good edits: %r" % first)


async def write_back():
    path = fresh("timer.ans")
    p, url = start_server(katro, work, [path], env={"KATRO_SERVE_SAVE_MS": "200"})
    try:
        a = await Client.connect(url, "anna")
        await asyncio.sleep(0.5)
        check(open(path, "rb").read() == ART, "nothing written while nothing changed")
        await a.send(9, {"x": 0, "y": 0, "block": {"code": 74, "fg": 7, "bg": 0}})
        await a.until(lambda m: m["type"] == 9)
        end = time.monotonic() + 5
        while text_of(path)[0] != "Jello":
            check(time.monotonic() < end, "written on the timer")
            await asyncio.sleep(0.05)
        mtime = os.stat(path).st_mtime_ns
        await asyncio.sleep(0.5)
        check(os.stat(path).st_mtime_ns == mtime, "not written again while unchanged")
        await a.close()
    finally:
        stop(p, signal.SIGINT)


async def killed_while_drawing():
    path = fresh("busy.ans")
    p, url = start_server(katro, work, [path])
    clients = [await Client.connect(url, "u%d" % i) for i in range(3)]
    rnd = random.Random(7)

    async def draw(c):
        try:
            for i in range(3000):
                await c.send(9, {"x": rnd.randrange(80), "y": rnd.randrange(25),
                                 "block": {"code": ord("a") + rnd.randrange(3), "fg": 7, "bg": 0}})
                if i % 100 == 0:
                    await asyncio.sleep(0)
        except websockets_errors():
            pass

    tasks = [asyncio.ensure_future(draw(c)) for c in clients]
    await asyncio.sleep(0.4)
    status, err = stop(p)
    for t in tasks:
        await t
    for c in clients:
        await c.close()
    check(status == 0, "SIGTERM ends with 0: %d" % status)
    data = open(path, "rb").read()
    check(data.endswith(b"\x1b[0m"), "FILE written whole: %r" % data[-20:])
    check(len([r for r in text_of(path) if r]) == 25, "every row: %r" % text_of(path))
    # Every cell is one of the file's or one drawn.
    text = "".join(text_of(path))
    check(set(text) <= set("Helo abc"), "only drawn characters: %r" % sorted(set(text)))


async def main():
    for t in (protocol, passwords, bad_and_flood, write_back, killed_while_drawing):
        t0 = time.monotonic()
        await asyncio.wait_for(t(), 60)
        print("ok: %s (%.1f s)" % (t.__name__, time.monotonic() - t0))


asyncio.run(main())
print("serve e2e: passed")
