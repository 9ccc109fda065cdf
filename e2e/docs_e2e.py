#!/usr/bin/env python3
# What a user reads names everything the program takes: every option that
# `katro --help` shows is in the README and in the manual page's synopsis and
# options, and every [KATRO] setting the program reads is an entry of the
# sample KATRO.INI, a row of the README's table and named in the manual page.
import glob, os, re, subprocess
from katro_tmux import check, e2e_args

katro, src, work = e2e_args()
readme = open(os.path.join(src, "README.md")).read()
man = open(os.path.join(src, "man", "katro.1")).read()
# The page as text: roff's "\-" is a hyphen, font changes go.
man_text = re.sub(r"\\f[BIRP]", "", man.replace("\\-", "-"))
synopsis = man_text.split(".SH SYNOPSIS", 1)[1].split(".SH", 1)[0]
options = man_text.split(".SH OPTIONS", 1)[1].split(".SH", 1)[0]
sample = open(os.path.join(src, "KATRO.INI"), newline="").read()

shown = subprocess.run([katro, "--help"], capture_output=True, text=True, check=True).stdout
flags = sorted(set(re.findall(r"--[a-z0-9][a-z0-9-]*", shown)))
check(len(flags) >= 9, "katro --help shows its options: %s" % flags)
for f in flags:
    check(f in readme, "the README names " + f)
    check(f in options, "the manual page's OPTIONS name " + f)
    if f not in ("--help", "--version"):
        check(f in synopsis, "the manual page's SYNOPSIS names " + f)
        check(f in shown.split("\n\n", 1)[0], "the usage lines of --help name " + f)

settings = set()
for path in glob.glob(os.path.join(src, "src", "**", "*.cpp"), recursive=True):
    text = open(path, encoding="utf-8", errors="replace").read()
    settings.update(re.findall(r'ini_read_\w+\(\s*ini\.get\(\),\s*"KATRO",\s*"([^"]+)"', text))
check({"Show Intro", "Default Dir", "Mouse", "Palette", "Outline Style"} <= settings,
      "the settings read were found: %s" % sorted(settings))
for name in sorted(settings):
    check(re.search(r"^%s\s*=" % re.escape(name), sample, re.M) is not None,
          "the sample KATRO.INI has an entry " + name)
    check("| `%s` |" % name in readme, "the README's KATRO.INI table has " + name)
    check(name in man_text, "the manual page names the setting " + name)
# The licence: the same in LICENSE, the package's copyright file, the README
# and --version.
version = subprocess.run([katro, "--version"], capture_output=True, text=True, check=True).stdout
licence = open(os.path.join(src, "LICENSE")).read()
copyright = open(os.path.join(src, "packaging", "copyright")).read()
check(licence.startswith("MIT License") and "MIT licence" in version and "MIT licence" in readme
      and "MIT licence" in copyright, "the MIT licence is stated: %r" % version)
check(licence.split("Permission", 1)[1].split() == copyright.split("Permission", 1)[1].split("The fonts shipped")[0].split(),
      "the copyright file carries the licence's text")
print("ok: %d options, %d settings" % (len(flags), len(settings)))
