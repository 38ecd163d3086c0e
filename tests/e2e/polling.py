"""Bounded waiting: poll a condition often, fail with a clear message when time runs out."""

import time


class WaitTimeout(AssertionError):
    pass


def wait_for(condition, timeout, what, interval=0.05):
    """Returns the first truthy value of condition(), or fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise WaitTimeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)

