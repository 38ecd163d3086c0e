"""A run directory laid out by `cmake --install`, its settings file, and the programs' processes."""

import os
import stat
import subprocess

from processes import start, wait_until_idle

BUILD_DIR = os.environ["E2E_BUILD_DIR"]
CMAKE = os.environ.get("E2E_CMAKE", "cmake")
CONFIG = os.environ.get("E2E_CONFIG", "")


def install(prefix):
    command = [CMAKE, "--install", BUILD_DIR, "--prefix", prefix]
    if CONFIG:
        command += ["--config", CONFIG]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, timeout=60)


def put_stand_in(run_dir, name, record):
    """Replaces or adds a program that only records, in record, that it was started."""
    path = os.path.join(run_dir, name)
    if os.path.exists(path):
        os.remove(path)
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' '{name}' >> '{record}'\n")
    os.chmod(path, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)


def started_programs(record):
    if not os.path.exists(record):
        return []
    with open(record) as f:
        return f.read().split()


def decode_ini(data):
    """An INI file that is valid UTF-8 is UTF-8; any other is GB18030 (a superset of GBK)."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030")


def read_ini(path):
    """{section: {key: value}} with section and key names in lower case, values trimmed."""
    sections = {}
    current = None
    with open(path, "rb") as f:
        text = decode_ini(f.read())
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].strip().lower(), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key.strip().lower(), value.strip())
    return sections


def ini_value(path, section, key):
    return read_ini(path).get(section.lower(), {}).get(key.lower())


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def files_below(folder):
    """Every file below folder, as paths relative to it."""
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


def program_environment(desktop, home):
    """A clean environment for a program: its own home, cache and runtime folders, no proxy."""
    env = {key: value for key, value in os.environ.items()
           if "proxy" not in key.lower() and not key.startswith("QT_")}
    env = desktop.environment(env)
    for name in ("HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                 "XDG_RUNTIME_DIR"):
        folder = os.path.join(home, name.lower())
        os.makedirs(folder, mode=0o700, exist_ok=True)
        env[name] = folder
    env["LC_ALL"] = "C.UTF-8"
    env["LANG"] = "C.UTF-8"
    return env


class Program:
    """A program started from the run directory; its output goes to a log beside the test."""

    def __init__(self, path, env, log_path):
        self.log = open(log_path, "wb")
        self.process = start([path], env=env, cwd=env["HOME"],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        finally:
            self.log.close()

    def running(self):
        return self.process.poll() is None

    def wait_until_idle(self, timeout=20):
        """Waits, as a person waits for a program to settle, so that clicks do not land during
        its start-up."""
        try:
            wait_until_idle(self.pid, timeout=timeout)
        except ProcessLookupError:
            raise AssertionError(f"the program ended ({self.exit_code()}):\n{self.output()}")

    def exit_code(self):
        return self.process.poll()

    def output(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode(errors="replace")[-4000:]

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
