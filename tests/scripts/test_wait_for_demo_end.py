"""tools/wait_for_demo_end, which keeps the demo's update site up while a demo program runs."""

import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "wait_for_demo_end")
LIFE = 1.2  # seconds each program runs
PAUSE = 0.6  # between one program's end and the next one's start, less than between two looks
TRIALS = 6


class Trial:
    """A demo run directory whose two programs take turns three times, with a pause at each
    hand-over in which a look finds neither, and the waiter started beside the first one."""

    def __init__(self, work, number):
        self.demo = os.path.join(work, f"demo{number}")
        os.makedirs(self.demo)
        # A copy of sleep: its processes show the demo's program path as their executable.
        for name in ("Mirelo", "Tavrin"):
            shutil.copy("/bin/sleep", os.path.join(self.demo, name))
        self.last_program_ended = None
        self.waiter_ended = None
        self.waiter_status = None

    def run(self):
        first = subprocess.Popen([os.path.join(self.demo, "Mirelo"), str(LIFE)])
        waiter = subprocess.Popen([TOOL, self.demo])
        watcher = threading.Thread(target=self.watch, args=(waiter,))
        watcher.start()
        first.wait()
        for name in ("Tavrin", "Mirelo"):
            time.sleep(PAUSE)
            subprocess.run([os.path.join(self.demo, name), str(LIFE)], check=True)
        self.last_program_ended = time.monotonic()
        watcher.join()

    def watch(self, waiter):
        self.waiter_status = waiter.wait(timeout=30)
        self.waiter_ended = time.monotonic()


class WaitForDemoEndTest(unittest.TestCase):
    def test_a_hand_over_between_the_programs_does_not_end_the_wait(self):
        work = tempfile.mkdtemp(prefix="demo-wait-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        trials = [Trial(work, number) for number in range(TRIALS)]
        threads = [threading.Thread(target=trial.run) for trial in trials]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for number, trial in enumerate(trials):
            self.assertEqual(trial.waiter_status, 0, f"trial {number}")
            self.assertGreaterEqual(trial.waiter_ended, trial.last_program_ended,
                                    f"trial {number}: the wait ended while a program ran")
            self.assertLess(trial.waiter_ended - trial.last_program_ended, 15,
                            f"trial {number}: the wait went on long after the last program")


if __name__ == "__main__":
    unittest.main()
