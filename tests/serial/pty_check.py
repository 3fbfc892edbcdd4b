#!/usr/bin/env python3
"""COM1 both ways through a host pseudo-terminal (QBKIT_PC=com1=pty): the
test is the host program at the other end. It opens the pseudo-terminal
qbrun names on stderr, reads the greeting TALK.BAS sends, writes an answer
that the program reads with INPUT$(5, #1), and reads what the program sends
back, then hangs up.   Usage: pty_check.py QBRUN
"""
import os
import select
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
environment = dict(os.environ, QBKIT_PC="com1=pty")
environment.pop("QBKIT_CLOCK", None)
qbrun = subprocess.Popen([sys.argv[1], "TALK.BAS"], cwd=here, env=environment,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def fail(why):
    qbrun.kill()
    out, err = qbrun.communicate()
    print("FAIL:", why, "| stdout:", out, "| stderr:", err)
    sys.exit(1)


def read_until(fd, ending, seconds=10):
    got = b""
    while not got.endswith(ending):
        ready, _, _ = select.select([fd], [], [], seconds)
        if not ready:
            fail("waited for %r, had %r" % (ending, got))
        try:
            chunk = os.read(fd, 64)
        except OSError as error:  # the line went away
            fail("the line closed (%s) after %r" % (error, got))
        if not chunk:
            fail("the line closed after %r" % got)
        got += chunk
    return got


line = qbrun.stderr.readline().decode()
prefix = "COM1 is the pseudo-terminal "
if not line.startswith(prefix):
    fail("no pseudo-terminal named: %r" % line)
other_end = os.open(line[len(prefix):].strip(), os.O_RDWR | os.O_NOCTTY)
if read_until(other_end, b"\r") != b"HELLO\r":
    fail("greeting")
os.write(other_end, b"WORLD")
if read_until(other_end, b"\r") != b"BYE WORLD\r":
    fail("answer")
os.close(other_end)  # hangs up: the carrier drops and the program ends
try:
    out, err = qbrun.communicate(timeout=10)
except subprocess.TimeoutExpired:
    fail("qbrun did not end")
if qbrun.returncode != 0 or out != b"got WORLD\n":
    print("FAIL: status", qbrun.returncode, "stdout", out, "stderr", err)
    sys.exit(1)
