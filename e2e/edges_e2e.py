#!/usr/bin/env python3
# The real binary at the edges: a FIFO named on the command line or as
# KATRO.INI, a file-size limit during a save, the line naming the hang-up
# save, the shell's row after the goodbye, bytes 155 and 127 on a code page
# 437 terminal, and a key ending the intro.
import os, signal, time
from katro_tmux import Session, art_dir, check, e2e_args, outside_build

katro, src, work = e2e_args()

def prepare(name, show_intro="No"):
    return art_dir(work, src, name, show_intro)

# ---- a FIFO named on the command line: refused at once, the editor starts
d = prepare("fifo_arg")
os.mkfifo(os.path.join(d, "pipe.msg"))
s = Session(katro, d, args=["pipe.msg"])
try:
    s.wait_for("Error Opening File pipe.msg!", timeout=3)
    s.keys("Space")
    s.wait_for("Set 1 :")
    s.text("ok")
    s.wait_for("ok")
    # Alt-L and Alt-W with the same FIFO: the message, then the screen back.
    loads = [  # (command, its key, its prompt, its message)
        ("Alt-L", "M-l", "Filename:", "Error Opening File pipe.msg!"),
        ("Alt-W", "M-w", "WWIV Menu Filename:", "Error Opening File!"),
    ]
    for what, key, prompt, message in loads:
        s.keys(key)
        s.wait_for(prompt)
        s.text("pipe.msg")
        s.keys("Enter")
        s.wait_for(message, timeout=3)
        s.keys("Space")
        s.settle()
        check(s.rows()[1].startswith("ok"), "the drawing is back after " + what, s)
    s.quit(changed=True)
finally:
    s.close()

# ---- a FIFO as KATRO.INI: start-up as without one
d = os.path.join(work, "fifo_ini")
os.makedirs(d)
os.mkfifo(os.path.join(d, "KATRO.INI"))
s = Session(outside_build(katro, work), d)
try:
    s.wait_for("Set 1 :", timeout=3)
    s.quit()
    check(os.path.exists(os.path.join(d, "KATRO.INI")) and not os.path.isfile(os.path.join(d, "KATRO.INI")),
          "KATRO.INI is still the FIFO")
finally:
    s.close()

# ---- a file-size limit: the save fails with its message, the old file stays
d = prepare("fsize")
art = b"".join(b"\x031" + b"%02d" % r + b"x" * 70 + b"\r\n" for r in range(20))
open(os.path.join(d, "art.msg"), "wb").write(art)
wrapper = os.path.join(d, "limited.sh")
with open(wrapper, "w") as f:
    f.write("#!/bin/sh\nulimit -f 1\nexec '%s' \"$@\"\n" % katro)
os.chmod(wrapper, 0o755)
s = Session(wrapper, d, args=["art.msg"])
try:
    s.wait_for("Set 1 :")
    s.keys("PageDown")
    s.text("z")
    s.keys("M-s")
    s.wait_for("lines? [y/N]")
    s.keys("y")
    s.wait_for("Save file as:")
    s.keys("y")
    s.wait_for("Which Format:")
    s.keys("w")
    s.wait_for("Error Saving File!", timeout=3)
    s.keys("Space")
    s.settle()
    s.text("Q")
    s.wait_for("zQ")
    check(open(os.path.join(d, "art.msg"), "rb").read() == art, "the old file is intact", s)
    left = sorted(n for n in os.listdir(d) if not n.startswith(".katro-"))
    check([f for f in left if f != "font.kfn"] == ["KATRO.INI", "art.msg", "limited.sh"], "no temporary file: %r" % left, s)
    s.quit(changed=True)
finally:
    s.close()

def hang_up(s):
    os.kill(s.katro_pid(), signal.SIGHUP)
    check(s.wait_exit() == 128 + signal.SIGHUP, "status 129", s)

def remove_folder(d):
    for n in os.listdir(d):
        os.remove(os.path.join(d, n))
    os.rmdir(d)
    os.mkdir(d)  # a new folder of that name, for the session's exit status; katro's stays gone

# ---- a hang-up: one line on standard error names the file. With the
# current folder gone the user's folder takes the drawing, and the line after
# the terminal is given back says where.
data = os.path.join(work, "data-home")
hangups = [  # (folder, text typed, environment, done to the folder first, what the line says, the copy's path)
    ("hangup", "lost", None, None, "katro: the unsaved drawing was written to katro.save",
     lambda d: os.path.join(d, "katro.save")),
    ("hangup-gone", "rescued", {"XDG_DATA_HOME": data}, remove_folder, os.path.join(data, "katro", "katro.save"),
     lambda d: os.path.join(data, "katro", "katro.save")),
]
for name, typed, env, before, says, path in hangups:
    d = prepare(name)
    s = Session(katro, d, env=env)
    try:
        s.wait_for("Set 1 :")
        s.text(typed)
        s.wait_for(typed)
        if before:
            before(d)
        hang_up(s)
        s.wait_for("katro: the unsaved drawing was written to")
        check(says in s.capture().replace("\n", ""), name + ": the line says " + says, s)
        check(typed.encode() in open(path(d), "rb").read(), name + ": the drawing is in " + path(d), s)
        if before:
            check(os.listdir(d) == [] or all(n.startswith(".katro-") for n in os.listdir(d)),
                  "nothing in the new folder", s)
    finally:
        s.close()

# ---- a file name with an escape sequence: both ways out print the same
# line, the control byte replaced (the pane is not cleared by it)
lines = []
for way in ("quit", "hangup"):
    d = prepare("escname_" + way)
    name = "a\x1b[2Jb.msg"
    with open(os.path.join(d, name), "w") as f:
        f.write("art\r\n")
    s = Session(katro, d, args=[name])
    try:
        s.wait_for("Set 1 :")
        s.text("lost")
        s.wait_for("lost")
        if way == "quit":
            s.keys("Escape")
            s.wait_for("fOnts")
            s.keys("f")
            s.wait_for("Load Menus File")
            s.keys("q")
            check(s.wait_exit() == 0, "quit status 0", s)
        else:
            hang_up(s)
        want = "katro: the unsaved drawing was written to a?[2Jb.msg.save"
        s.wait_for(want)
        check(os.path.exists(os.path.join(d, name + ".save")), "the emergency copy is written", s)
        lines.append([r for r in s.rows() if "unsaved drawing" in r])
    finally:
        s.close()
check(lines[0] == lines[1], "the same line both ways: %r" % lines)

# ---- the too-small screen names its key; Q ends katro, a changed drawing
# going to the emergency copy first
for changed in (True, False):
    d = prepare("small-%d" % changed)
    s = Session(katro, d)
    try:
        s.wait_for("Set 1 :")
        if changed:
            s.text("tiny")
            s.wait_for("tiny")
        s.tmux("resize-window", "-t", "k", "-x", "60", "-y", "20")
        s.wait_for("press Q to quit")
        # Every line whole in the 60 columns there are.
        check(s.rows()[:4] == ["katro needs a terminal of at least 80x25.",
                               "This one is 60x20: please make it larger,",
                               "or press Q to quit (a changed drawing",
                               "goes to its emergency copy)."], "the message fits", s)
        s.keys("x")  # any other key is thrown away
        s.settle()
        s.keys("q")
        check(s.wait_exit() == 0, "Q ends katro with status 0", s)
        saved = os.path.join(d, "katro.save")
        if changed:
            s.wait_for("katro: the unsaved drawing was written to katro.save")
            check(b"tiny" in open(saved, "rb").read(), "the drawing is in katro.save", s)
        else:
            check(not os.path.exists(saved), "nothing to save, nothing written", s)
            check("unsaved" not in s.capture(), "and nothing said", s)
    finally:
        s.close()

# ---- after the goodbye the shell goes on at row 23
d = prepare("goodbye")
s = Session(katro, d)
try:
    s.wait_for("Set 1 :")
    s.quit()
    s.settle()
    y = s.tmux("display-message", "-p", "-t", "k", "#{cursor_y} #{cursor_x}").split()
    check(y == ["22", "0"], "the cursor is at (1,23) after the goodbye, tmux says %r" % y, s)
    check("VALDRONE RELEASE '95" in s.rows()[14], "the goodbye picture stays", s)
finally:
    s.close()

# ---- bytes 155 and 127 on a code page 437 terminal show as look-alikes
d = prepare("cp437")
open(os.path.join(d, "odd.msg"), "wb").write(b"a\x9b6nb\x7fcd\r\n")
s = Session(katro, d, args=["--cp437", "odd.msg"], env={"LANG": "C", "LC_ALL": "C"})
try:
    s.wait_for("Set 1 :")
    s.settle()
    row = s.rows()[1]
    check(row.startswith("ac6nb^cd"), "row 2 shows look-alikes in place: %r" % row[:12], s)
    s.quit()
finally:
    s.close()

# ---- a key ends the intro at once and is not typed
d = prepare("intro", show_intro="Yes")
s = Session(katro, d)
try:
    s.wait_for("KATRO! v")
    t0 = time.time()
    s.text("q")
    s.wait_for("Set 1 :", timeout=2)
    took = time.time() - t0
    check(took < 0.8, "the intro ended %.2f s after the key" % took, s)
    s.settle()
    check(s.rows()[1].strip() == "", "the key is not typed: %r" % s.rows()[1][:10], s)
    s.quit()
finally:
    s.close()
print("edges e2e: passed")
