"""Helper processes of a test (X server, web server, the programs) that never outlive it."""

import ctypes
import signal
import subprocess

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start(command, **options):
    """Popen, with the child killed by the system when the test process ends in any way (a
    time-out of the test runner included)."""
    return subprocess.Popen(command, preexec_fn=_die_with_parent, **options)


def end_process(process, grace=10):
    """Asks a child process to end, and makes it end when it does not within the grace time."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
