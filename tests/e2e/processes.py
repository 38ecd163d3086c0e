"""Helper processes of a test (X server, web server, the programs) that never outlive it."""

import ctypes
import glob
import os
import signal
import subprocess
import time

from polling import wait_for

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


def _thread_states(pid):
    """(state letter, CPU ticks) of each thread of a process, ProcessLookupError once it ended."""
    states = []
    for path in glob.glob(f"/proc/{pid}/task/*/stat"):
        try:
            with open(path) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # a thread that has just ended
        states.append((fields[0], int(fields[11]) + int(fields[12])))
    if not states or all(state in ("Z", "X") for state, _ in states):
        raise ProcessLookupError(pid)
    return states


def _busy_state(pid):
    """(CPU ticks so far, whether any thread is running) of a process."""
    states = _thread_states(pid)
    return sum(ticks for _, ticks in states), any(s not in ("S", "I") for s, _ in states)


def wait_until_idle(pid, quiet=0.3, timeout=20):
    """Waits until every thread of the process has slept without using the CPU for a while:
    a program that has settled after its start. ProcessLookupError when it has ended."""
    quiet_since = [time.monotonic(), _busy_state(pid)]

    def idle():
        now = time.monotonic()
        state = _busy_state(pid)
        if state[1] or state != quiet_since[1]:
            quiet_since[:] = [now, state]
            return False
        return now - quiet_since[0] >= quiet

    wait_for(idle, timeout, f"process {pid} to settle")


def process_ended(pid):
    try:
        _thread_states(pid)
    except ProcessLookupError:
        return True
    return False


def kill_if_running(pid):
    """For a program that another program started: the test cannot wait for it as a child."""
    if not process_ended(pid):
        os.kill(pid, signal.SIGKILL)
