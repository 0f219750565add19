"""A private Xvfb server on a display number it picks itself."""
import ctypes
import os
import select
import signal
import subprocess
import time

_PR_SET_PDEATHSIG = 1


def die_with_parent():
    """preexec_fn for children: the kernel ends them if the test process dies first."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


class Xvfb:
    """Starts Xvfb with -displayfd so that it never collides with another server."""

    def __init__(self, width=1280, height=1024, depth=24, timeout=20.0):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx%d" % (width, height, depth), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + timeout
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("Xvfb did not start")
                if not select.select([read_fd], [], [], 0.2)[0]:
                    continue
                chunk = os.read(read_fd, 16)
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
