"""A protocol peer for the collaboration tests: a client of katro --serve and
a server that katro --join connects to, both written from the protocol's
facts alone, and the checks of each message's fields against them.

Needs the websockets package (Debian python3-websockets); a python3 without
it is swapped for /usr/bin/python3 when that one has it, else the test is
skipped (exit 77)."""
import asyncio, json, os, subprocess, sys, time

try:
    import websockets  # noqa: F401
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("skipped: no python3 websockets package")
    sys.exit(77)
import websockets

# The fields of each message's data, as the protocol gives them, for what a
# server sends after the handshake (id first).
FIELDS = {
    2: {"id", "nick", "group", "status"},
    3: {"id"},
    4: {"id", "x", "y"},
    5: {"id", "x", "y"},
    7: {"id", "x", "y"},
    8: {"id"},
    9: {"id", "x", "y", "block"},
    10: {"id", "nick", "group", "text"},
    11: {"id", "status"},
    12: {"id", "title", "author", "group", "comments"},
    13: {"id", "value"},
    14: {"id", "value"},
    15: {"id", "font_name"},
    16: {"id", "columns", "rows"},
    17: {"id", "blocks"},
    18: {"id"}, 19: {"id"}, 20: {"id"},
}
DOC_FIELDS = {"columns", "rows", "title", "author", "group", "date", "palette", "font_name", "ice_colors",
              "use_9px_font", "comments", "c64_background", "compressed_data"}


class Fail(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Fail(what)


def check_message(m, what=""):
    """A message's frame and fields against the protocol."""
    check(isinstance(m, dict) and set(m) == {"type", "data"}, "%s: frame %r" % (what, m))
    t, d = m["type"], m["data"]
    check(isinstance(t, int) and isinstance(d, dict), "%s: types %r" % (what, m))
    if t in FIELDS:
        check(set(d) == FIELDS[t], "%s: type %d fields %s, want %s" % (what, t, sorted(d), sorted(FIELDS[t])))
    if t == 9:
        b = d["block"]
        check(set(b) == {"code", "fg", "bg"} and 0 <= b["code"] <= 255 and 0 <= b["fg"] <= 15 and 0 <= b["bg"] <= 15,
              "%s: block %r" % (what, b))
    return m


def unruns(runs, count):
    out = []
    for value, extra in runs:
        out += [value] * (extra + 1)
    check(len(out) == count, "runs cover %d cells, want %d" % (len(out), count))
    return out


def check_doc(doc):
    check(set(doc) == DOC_FIELDS, "document fields %s" % sorted(doc))
    check(len(doc["palette"]) == 16 and all(set(p) == {"r", "g", "b"} and all(0 <= p[k] <= 63 for k in "rgb")
                                            for p in doc["palette"]), "palette %r" % doc["palette"])
    n = doc["columns"] * doc["rows"]
    cd = doc["compressed_data"]
    check(set(cd) == {"code", "fg", "bg"}, "compressed_data fields %s" % sorted(cd))
    return [list(c) for c in zip(unruns(cd["code"], n), unruns(cd["fg"], n), unruns(cd["bg"], n))]


class Client:
    """One connection to a server, with the messages it got."""

    def __init__(self, ws):
        self.ws = ws
        self.got = []
        self.id = None

    @classmethod
    async def connect(cls, url, nick="py", group="", password=None, expect_ok=True):
        c = cls(await websockets.connect(url, max_size=None, close_timeout=1))
        data = {}
        if nick is not None:
            data["nick"] = nick
            data["group"] = group
        if password is not None:
            data["pass"] = password
        await c.send(0, data, with_id=False)
        m = check_message(json.loads(await asyncio.wait_for(c.ws.recv(), 5)), "handshake")
        c.hello = m
        if m["type"] == 0:
            c.id = m["data"]["id"]
        if expect_ok:
            check(m["type"] == 0, "refused: %r" % m)
        return c

    async def send(self, t, data, with_id=True):
        if with_id and self.id is not None:
            data = dict(data, id=self.id)
        await self.ws.send(json.dumps({"type": t, "data": data}))

    async def recv(self, timeout=5):
        m = check_message(json.loads(await asyncio.wait_for(self.ws.recv(), timeout)))
        self.got.append(m)
        return m

    async def until(self, pred, timeout=5, what="a message"):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise Fail("no %s in %.1f s" % (what, timeout))
            m = await self.recv(left)
            if pred(m):
                return m

    async def quiet(self, seconds=0.3):
        """Messages that arrive within `seconds`."""
        out = []
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return out
            try:
                out.append(await self.recv(left))
            except asyncio.TimeoutError:
                return out

    async def close(self):
        await self.ws.close()


def start_server(katro, workdir, args, env=None):
    """katro --serve ARGS on a free loopback port: (process, url)."""
    e = dict(os.environ)
    e.update(env or {})
    p = subprocess.Popen([katro, "--serve"] + args + ["--port", "0"], cwd=workdir, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, env=e)
    line = p.stdout.readline()
    check(" at ws://127.0.0.1:" in line, "katro --serve says where it serves: %r" % line)
    return p, line.strip().rsplit(" at ", 1)[1]


def doc_json(rows_text, columns=80, rows=25, fg=7, bg=0, **fields):
    """A protocol document of text rows, for a test server to send."""
    codes = []
    for y in range(rows):
        line = rows_text[y] if y < len(rows_text) else ""
        codes += [ord(ch) for ch in line[:columns].ljust(columns)]
    n = columns * rows

    def runs(values):
        out = []
        for v in values:
            if out and out[-1][0] == v:
                out[-1][1] += 1
            else:
                out.append([v, 0])
        return out
    doc = {"columns": columns, "rows": rows, "title": "", "author": "", "group": "", "date": "",
           "palette": [{"r": r, "g": g, "b": b} for r, g, b in
                       [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
                        (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
                        (63, 21, 63), (63, 63, 21), (63, 63, 63)]],
           "font_name": "IBM VGA", "ice_colors": False, "use_9px_font": False, "comments": "",
           "c64_background": 0,
           "compressed_data": {"code": runs(codes), "fg": runs([fg] * n), "bg": runs([bg] * n)}}
    doc.update(fields)
    return doc


class PeerServer:
    """A server as the scene's own servers behave: it never sends a client
    its own DRAW back. Each connection's messages are kept in `got`."""

    def __init__(self, doc):
        self.doc = doc
        self.conns = []
        self.got = asyncio.Queue()
        self.hellos = []
        self.next_id = 7

    async def start(self):
        self.server = await websockets.serve(self.handler, "127.0.0.1", 0, max_size=None)
        self.port = self.server.sockets[0].getsockname()[1]
        return "ws://127.0.0.1:%d/piece" % self.port

    async def handler(self, ws, path=None):
        hello = json.loads(await ws.recv())
        self.hellos.append(hello)
        my_id = self.next_id
        self.next_id += 1
        await ws.send(json.dumps({"type": 0, "data": {"id": my_id, "doc": self.doc, "users": [
            {"id": 3, "nick": "zed", "group": "zg", "status": 0}], "chat_history": [], "status": 0}}))
        self.conns.append(ws)
        try:
            async for text in ws:
                await self.got.put((my_id, check_message(json.loads(text), "from katro")))
        except websockets.exceptions.ConnectionClosed:
            pass

    async def next(self, pred, timeout=5):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise Fail("katro did not send the message looked for")
            cid, m = await asyncio.wait_for(self.got.get(), left)
            if pred(m):
                return cid, m

    async def send_all(self, t, data):
        for ws in list(self.conns):
            try:
                await ws.send(json.dumps({"type": t, "data": data}))
            except websockets.exceptions.ConnectionClosed:
                pass


async def delay_proxy(target_port, rnd, most=0.12):
    """A TCP relay to target_port that holds every chunk, each way, for a
    random time of up to `most` seconds, in order. Its port."""
    async def pipe(reader, writer):
        q = asyncio.Queue()
        last = [0.0]

        async def out():
            while True:
                at, data = await q.get()
                if data is None:
                    writer.close()
                    return
                wait = at - time.monotonic()
                if wait > 0:
                    await asyncio.sleep(wait)
                writer.write(data)
                await writer.drain()
        task = asyncio.ensure_future(out())
        try:
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                last[0] = max(last[0], time.monotonic() + rnd.uniform(0, most))
                await q.put((last[0], data))
        except ConnectionError:
            pass
        await q.put((0, None))
        try:
            await task
        except ConnectionError:
            pass

    async def handle(cr, cw):
        sr, sw = await asyncio.open_connection("127.0.0.1", target_port)
        await asyncio.gather(pipe(cr, sw), pipe(sr, cw))

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    return server.sockets[0].getsockname()[1]
