#!/usr/bin/env python3
# Signals from outside and resizes: SIGTERM, SIGHUP, SIGINT, SIGQUIT and a
# crash signal end katro with a non-zero status and give the terminal back;
# a terminal below 80 x 25 shows what it needs, and growing it redraws.
import os, re, signal
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))

def restored(s, what):
    state = s.tmux("display-message", "-p", "-t", "k", "#{alternate_on} #{cursor_flag} #{wrap_flag}").split()
    check(state == ["0", "1", "1"], what + ": main screen, cursor shown, autowrap on; tmux says %r" % state, s)
    stty = s.stty()
    check(re.search(r"(^|\s)icanon", stty) and re.search(r"(^|\s)echo(\s|$)", stty),
          what + ": cooked mode with echo:\n" + stty, s)

for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV):
    s = Session(katro, work)
    try:
        s.wait_for("Set 1 :")
        s.keys("C-c")  # Ctrl-C is a key (a heart), not a signal
        s.wait_for("\u2665")
        os.kill(s.katro_pid(), sig)
        status = s.wait_exit()
        check(status == 128 + sig, "%s: status %d, wanted %d" % (sig.name, status, 128 + sig), s)
        restored(s, sig.name)
    finally:
        s.close()

# Too small, then large enough again.
s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    s.text("abc")
    s.wait_for("abc")
    s.tmux("resize-window", "-t", "k", "-x", "60", "-y", "20")
    s.wait_for("at least 80x25")
    check("60x20" in s.capture(), "the message gives the size it has", s)
    s.text("def")  # not passed to the editor while too small
    s.settle()
    s.tmux("resize-window", "-t", "k", "-x", "100", "-y", "30")
    s.wait_for("Set 1 :")
    s.settle()
    rows = s.rows()
    check(rows[1].rstrip() == "abc" and "def" not in s.capture(), "redrawn whole, keys dropped: %r" % rows[1][:10], s)
    check(rows[0].startswith("(4,1)"), "status line redrawn: %r" % rows[0][:10], s)
    s.text("g")
    s.wait_for("abcg")
    s.quit(changed=True)
finally:
    s.close()
print("signals e2e: passed")
