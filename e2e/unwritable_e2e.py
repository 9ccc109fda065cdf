#!/usr/bin/env python3
# A save into a directory nobody may write into: the error is shown, one key
# puts the screen back, the old file is untouched, no file is left behind and
# the drawing stays marked as changed. Root is stopped by the immutable flag;
# where that cannot be set the test reports itself skipped (exit 77).
import os, subprocess, sys
from katro_tmux import Session, check, e2e_args, shipped_ini

SKIPPED = 77

katro, src, work = e2e_args()
d = os.path.join(work, "ro")
os.makedirs(d)
open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))
locked = os.path.join(d, "locked")
os.makedirs(locked)
open(os.path.join(locked, "art.msg"), "wb").write(b"the old art\r\n")

def read(path):
    with open(path, "rb") as f:
        return f.read()

if os.geteuid() == 0:
    r = subprocess.run(["chattr", "+i", locked], capture_output=True, text=True)
    if r.returncode != 0:
        print("unwritable_e2e: cannot lock a directory here (chattr +i: %s); skipped"
              % (r.stderr.strip() or r.returncode))
        sys.exit(SKIPPED)
else:
    os.chmod(locked, 0o555)

s = Session(katro, d, args=["locked/art.msg"])
try:
    s.wait_for("the old art")
    s.text("NEW")
    s.keys("M-s")
    s.wait_for("Save 1 lines?")
    s.keys("y")
    s.wait_for("Save file as: locked/art.msg ?")
    s.keys("y")
    s.wait_for("Which Format")
    s.keys("w")
    s.wait_for("Error Saving File!")
    s.keys("Space")
    s.settle()
    check("Error Saving File!" not in s.capture(), "one key puts the screen back", s)
    check(s.rows()[1].startswith("NEW old art"), "the drawing is back", s)
    check(read(os.path.join(locked, "art.msg")) == b"the old art\r\n", "the old file is untouched", s)
    check(os.listdir(locked) == ["art.msg"], "no file left behind: %r" % os.listdir(locked), s)
    s.quit(changed=True)
finally:
    s.close()
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", locked])
print("unwritable_e2e: all checks passed")
