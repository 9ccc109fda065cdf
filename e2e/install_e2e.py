#!/usr/bin/env python3
# Installs into a temporary prefix and runs the installed katro from an empty
# directory: the sample settings and font are found beside the program, a
# user copy in $XDG_CONFIG_HOME/katro/ wins over them, and a katro.ini in the
# current directory wins over both. Both manual pages render without warnings.
import os, re, subprocess
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
build = os.path.dirname(katro)
prefix = os.path.join(work, "prefix")
subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
               capture_output=True)
installed = os.path.join(prefix, "bin", "katro")
share = os.path.join(prefix, "share", "katro")
for f in ["bin/katro", "share/man/man1/katro.1.gz", "share/man/man1/heartcap.1.gz",
          "share/katro/KATRO.INI", "share/doc/katro/copyright"]:
    check(os.path.isfile(os.path.join(prefix, f)), "installed: " + f)
font_shipped = os.path.isfile(os.path.join(src, "font.kfn"))
if font_shipped:
    check(os.path.isfile(os.path.join(share, "font.kfn")), "installed: share/katro/font.kfn")

for page in ["katro.1", "heartcap.1"]:
    r = subprocess.run(["man", "--warnings=all", "-l", os.path.join(prefix, "share/man/man1", page + ".gz")],
                       capture_output=True, text=True, env={**os.environ, "MANWIDTH": "80",
                                                           "MANPAGER": "cat", "PAGER": "cat"})
    check(r.returncode == 0 and "NAME" in r.stdout, "man -l renders " + page + ":\n" + r.stderr)
    check(r.stderr.strip() == "", "man -l gives no warnings for %s:\n%s" % (page, r.stderr))
    # The page the README points at is the one the build writes.
    built = open(os.path.join(build, "man", page)).read()
    check("@PROJECT_VERSION@" not in built and "@PROJECT_VERSION@" not in r.stdout,
          "the version is in " + page)

home = os.path.join(work, "home")
config = os.path.join(home, ".config")
run = os.path.join(work, "run")
os.makedirs(home)
os.makedirs(run)
env = {"HOME": home, "XDG_CONFIG_HOME": config}


def colour_sample(expect_fg, what, intro=False):
    s = Session(installed, run, env=env)
    try:
        # The sample settings play the intro; a missing font would stop at its
        # warning, waiting for a key.
        s.wait_for("Set 1 :", timeout=12 if intro else 5)
        s.settle()
        check("FONT.KFN was not found" not in s.capture() or not font_shipped,
              "the installed font is found", s)
        cell = s.cell(12, 1)
        check(cell == ("C", expect_fg, 0), "%s: colour sample %r" % (what, cell), s)
        s.quit()
    finally:
        s.close()


def ini_with_color0(value):
    ini = shipped_ini(src, "No")
    return re.sub(rb"COLOR\[0\]( *)= \d+", b"COLOR[0]\\1= " + str(value).encode(), ini)


# The installed sample: COLOR[0] is light grey (7).
colour_sample(7, "installed sample", intro=True)
# The colour editor never writes the installed sample: Q writes a user copy
# that starts as a copy of it.
sample = open(os.path.join(share, "KATRO.INI"), "rb").read()
s = Session(installed, run, env=env)
try:
    s.wait_for("Set 1 :", timeout=12)
    s.keys("M-e")
    s.wait_for("KATRO Color Editor")
    s.keys("q")
    s.wait_for("Colours saved in ~/.config/katro/KATRO.INI. Press a key.")
    s.keys("Space")
    s.wait_for("Set 1 :")
    s.settle()
    s.quit()
finally:
    s.close()
user_ini = os.path.join(config, "katro", "KATRO.INI")
check(open(os.path.join(share, "KATRO.INI"), "rb").read() == sample, "the installed sample is untouched")
check(os.path.isfile(user_ini) and b"HEART[15]" in open(user_ini, "rb").read(),
      "the colour editor wrote a whole user copy")
os.remove(user_ini)

# A user copy wins over it.
os.makedirs(os.path.join(config, "katro"), exist_ok=True)
open(os.path.join(config, "katro", "KATRO.INI"), "wb").write(ini_with_color0(14))
colour_sample(14, "user copy")
# A katro.ini in the current directory wins over both.
open(os.path.join(run, "katro.ini"), "wb").write(ini_with_color0(12))
colour_sample(12, "current directory")
print("install: 3 settings places and 2 manual pages checked")
