#!/usr/bin/env python3
# The Debian package, built with cpack from this build and checked: stripped
# programs, compressed manual pages, the copyright file and changelog under
# usr/share/doc/katro, and lintian reporting no error. Without dpkg-deb or
# lintian (scripts/deps.sh test installs them) the test reports itself
# skipped (exit 77).
import glob, os, shutil, subprocess, sys
from katro_tmux import check, e2e_args

katro, src, work = e2e_args()
build = os.path.dirname(katro)
for tool in ("cpack", "dpkg-deb", "lintian"):
    if not shutil.which(tool):
        print("package_e2e: %s is not installed; skipped" % tool)
        sys.exit(77)

out = os.path.join(work, "pkg")
r = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out],
                   capture_output=True, text=True)
check(r.returncode == 0, "cpack builds the package:\n" + r.stdout + r.stderr)
debs = glob.glob(os.path.join(out, "*.deb"))
check(len(debs) == 1, "one package: %r" % debs)
deb = debs[0]

root = os.path.join(work, "root")
subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
for f in ["usr/bin/katro", "usr/bin/heartcap", "usr/share/man/man1/katro.1.gz", "usr/share/man/man1/heartcap.1.gz",
          "usr/share/doc/katro/copyright", "usr/share/doc/katro/changelog.gz", "usr/share/katro/KATRO.INI"]:
    check(os.path.isfile(os.path.join(root, f)), "in the package: " + f)
check(not glob.glob(os.path.join(root, "usr/share/man/man1/*.1")), "no uncompressed manual page")
for prog in ("katro", "heartcap"):
    path = os.path.join(root, "usr/bin", prog)
    sections = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True).stdout
    check(".debug_info" not in sections and ".symtab" not in sections, prog + " is stripped")
    # A stripped katro is a small fraction of one with debug information.
    check(os.path.getsize(path) < 3 * 1024 * 1024, "%s is %d bytes" % (prog, os.path.getsize(path)))
r = subprocess.run([os.path.join(root, "usr/bin/katro"), "--version"], capture_output=True, text=True)
check(r.returncode == 0 and "1." in r.stdout, "the packaged katro runs: %r" % (r.stdout + r.stderr))

r = subprocess.run(["lintian", "--no-tag-display-limit", deb], capture_output=True, text=True)
errors = [l for l in r.stdout.splitlines() if l.startswith("E:")]
check(not errors, "lintian reports no error:\n" + r.stdout + r.stderr)
print("package_e2e: %s built, %d bytes; lintian: %s" % (os.path.basename(deb), os.path.getsize(deb),
                                                          r.stdout.strip() or "nothing"))
